/*
 * Runs the encoder on real files in temporary folders and compares the text, the progress values,
 * the messages and the error numbers. A scripted surface plays the interface: it records progress
 * and messages, counts event pumps, and can raise a stop request from inside a pump, so an
 * interruption comes at a fixed point without a second thread. The Codec tests pass the encoder's
 * output to the decoder and ask for the original bytes back. Several tests list the folder
 * afterwards, so a leftover partial file fails them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/blank_format.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "blank_text.h"
#include "codec_files.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using test::blank;

TEST(Encoder, WritesTheFormatExactly) {
    // T is a 1 bit and S a 0 bit. For "ff.b" the single byte gives the size run T, the extension b
    // is 98 or 1100010, hence TTSSSTS, and 0xFF gives eight T. Leading zeros are dropped, yet the
    // value 0 still writes one S; without an extension nothing stands between the separators.
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } rows[] = {
        {"abc.txt", "abc", test::kAbcTxt},
        {"zero", std::string(1, '\0'), blank("SSTSTS" "T|||" "S|")},
        {"ff.b", "\xFF", blank("SSTSTS" "T|" "TTSSSTS||" "TTTTTTTT|")},
    };
    for (const auto& r : rows) {
        test::TempDir dir;
        test::ScriptedSurface ui;
        EncodeBlankText(ui, dir.write(r.name, r.bytes), dir.folder(), "out.txt", true, kMarkerNormal);
        EXPECT_EQ(test::readFile(dir.file("out.txt")), r.expected) << r.name;
        EXPECT_EQ(dir.names().size(), 2u) << "no temporary file left";
    }
}

TEST(Encoder, ProgressEndsAtTheLastByteThenZero) {
    test::TempDir dir;
    const size_t n = 300000;
    std::string src = dir.write("big.bin", test::randomBytes(n, 1));
    test::ScriptedSurface shown, hidden;
    EncodeBlankText(shown, src, dir.folder(), "a.txt", true, kMarkerNormal);
    ASSERT_GE(shown.progress.size(), 2u);
    // The closing 0 is left out, since it would break the ascending order. The size check above
    // keeps this range and the index below valid.
    EXPECT_TRUE(std::is_sorted(shown.progress.begin(), shown.progress.end() - 1));
    // 299999 * 100 / 300000 truncates to 99, so the last value before the reset is 99, not 100.
    EXPECT_EQ(shown.progress[shown.progress.size() - 2], static_cast<int>((n - 1) * 100 / n));
    EXPECT_EQ(shown.progress.back(), 0);
    EXPECT_GE(shown.pumps, 2);  // the interface runs during the work

    EncodeBlankText(hidden, src, dir.folder(), "b.txt", false, kMarkerNormal);
    EXPECT_EQ(hidden.progress, std::vector<int>{0});
    EXPECT_EQ(hidden.pumps, shown.pumps);  // the event pump stays when progress is hidden
}

TEST(Encoder, StopAnsweredYesLeavesNothingAndKeepsTheOldFile) {
    test::TempDir dir;
    std::string src = dir.write("big.bin", test::randomBytes(500000, 2));
    dir.write("a.txt", "earlier");
    test::ScriptedSurface ui;
    // Raised in the second pump, the request meets an encoder already at work; 500000 bytes reach
    // that pump, as 300000 already give at least two.
    ui.onPump = [](test::ScriptedSurface& s, int pump) {
        if (pump == 2) s.setCancelRequested(true);
    };
    ui.answers = {MsgAnswer::Yes};
    EncodeBlankText(ui, src, dir.folder(), "a.txt", true, kMarkerNormal);
    EXPECT_TRUE(ui.cancelRequested());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "本当に中止しますか？");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(test::readFile(dir.file("a.txt")), "earlier");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "big.bin"}));
}

TEST(Encoder, StopAnsweredNoGoesOnWithoutATrace) {
    test::TempDir dir;
    std::string data = test::randomBytes(500000, 3);
    std::string src = dir.write("big.bin", data);
    test::ScriptedSurface ui;
    ui.onPump = [](test::ScriptedSurface& s, int pump) {
        if (pump == 2) s.setCancelRequested(true);
    };
    ui.answers = {MsgAnswer::No};
    EncodeBlankText(ui, src, dir.folder(), "a.txt", true, kMarkerNormal);
    EXPECT_FALSE(ui.cancelRequested());
    // A run of the same source without a stop gives the reference: a block lost or repeated around
    // the question would make the two files differ.
    test::ScriptedSurface quiet;
    EncodeBlankText(quiet, src, dir.folder(), "b.txt", true, kMarkerNormal);
    EXPECT_EQ(test::readFile(dir.file("a.txt")), test::readFile(dir.file("b.txt")));
}

TEST(Encoder, RefusesBeforeWriting) {
    test::TempDir dir;
    test::ScriptedSurface ui;
    // 2^30 bytes have no size run; a sparse file costs no disk.
    std::string huge = dir.file("huge.bin");
    dir.write("huge.bin", "");
    std::filesystem::resize_file(fsPath(huge), uintmax_t{1} << 30);
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, huge, dir.folder(), "h.txt", true, kMarkerNormal); }),
              errTooLarge);
    std::string emoji = dir.write("a.\xF0\x9F\x98\x80", "x");
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, emoji, dir.folder(), "e.txt", true, kMarkerNormal); }),
              errExtensionChar);
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, dir.file("none"), dir.folder(), "n.txt", true, kMarkerNormal); }),
              errFileNotFound);
    // The folder is missing too, yet the extension error is expected: the input is judged before
    // the output folder matters. The next case asks the same of the size.
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, emoji, dir.file("no/such/"), "x.txt", true, kMarkerNormal); }),
              errExtensionChar);
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, huge, dir.file("nodir") + test::TempDir::kSep, "x.txt", true, kMarkerNormal); }),
              errTooLarge);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.\xF0\x9F\x98\x80", "huge.bin"}));
}

TEST(Encoder, FileErrorsKeepTheOldOutput) {
    test::TempDir dir;
    test::ScriptedSurface ui;
    std::string src = dir.write("s.bin", "data");
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, src, dir.file("nodir") + test::TempDir::kSep, "x.txt", true, kMarkerNormal); }),
              errPathNotFound);
    std::string ro = dir.write("ro.txt", "keep");
    test::makeReadOnly(ro);
    EXPECT_EQ(test::errorOf([&] { EncodeBlankText(ui, src, dir.folder(), "ro.txt", true, kMarkerNormal); }),
              errPathFileAccess);
    EXPECT_EQ(test::readFile(ro), "keep");
}

// Data whose converted file is exactly `size` bytes long: zero bytes (three
// bytes of text each), then as many of them made 0x02 (four) as are short.
std::string convertingToSize(test::TempDir& dir, size_t size) {
    // Starting 100 bytes short leaves 300 characters for the header, which must fit in them or the
    // unsigned subtraction below would wrap.
    std::string data(size / 3 - 100, '\0');
    test::ScriptedSurface ui;
    EncodeBlankText(ui, dir.write("probe.dat", data), dir.folder(), "probe.txt", false, kMarkerNormal);
    // For 524288 the probe has 174662 zero bytes, so 523986 characters of body and 53 of header,
    // which leaves 249 to add.
    const size_t shortBy = size - test::readFile(dir.file("probe.txt")).size();
    // Each change adds one character, as 0x02 is written TS instead of S. The data keeps its
    // length, so the header's size run does not move; callers must also keep the .dat extension,
    // which is part of the header.
    for (size_t i = 0; i < shortBy; ++i) data[data.size() - 1 - i] = '\x02';
    return data;
}

// Any file of 1 byte to a few MiB comes back byte-exact, whatever chunk
// boundaries the codec's blocks fall on.
TEST(Codec, RoundTripsByteExact) {
    test::TempDir dir;
    std::string all;
    for (int v = 0; v < 256; ++v) all += static_cast<char>(v);
    // Covers the empty file, each byte value once, and lengths one below and one above 64 KiB.
    const std::string inputs[] = {
        "", "x", all, test::randomBytes(65535, 4), test::randomBytes(65537, 5), test::randomBytes(100000, 6),
        std::string(200000, '\0'), test::randomBytes(3 * 1024 * 1024, 7),
    };
    for (const auto& data : inputs) {
        test::ScriptedSurface ui;
        std::string src = dir.write("in.dat", data);
        EncodeBlankText(ui, src, dir.folder(), "mid.txt", true, kMarkerNormal);
        DecodeBlankText(ui, dir.file("mid.txt"), dir.folder(), "back.dat", true);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
        EXPECT_TRUE(test::readFile(dir.file("back.dat")) == data) << "size " << data.size();
    }
}

// The text is written in pieces of 512 KiB at offsets that are multiples of
// it: a converted file ending on such an offset, or a byte either side of one,
// holds every record once, whole.
TEST(Codec, ConvertedFilesEndingAtTheWriteEdgesRoundTrip) {
    test::TempDir dir;
    for (const size_t size : {size_t{512} << 10, (size_t{512} << 10) - 1, (size_t{1} << 20) + 1, size_t{2} << 20}) {
        const std::string data = convertingToSize(dir, size);
        test::ScriptedSurface ui;
        EncodeBlankText(ui, dir.write("in.dat", data), dir.folder(), "mid.txt", true, kMarkerNormal);
        const std::string text = test::readFile(dir.file("mid.txt"));
        EXPECT_EQ(text.size(), size);
        // A record ends with its separator, so a text cut short inside the last one would fail
        // here before decoding is tried.
        EXPECT_EQ(text.substr(text.size() - 2), kIdsp) << "size " << size;
        DecodeBlankText(ui, dir.file("mid.txt"), dir.folder(), "back.dat", true);
        EXPECT_TRUE(test::readFile(dir.file("back.dat")) == data) << "size " << size;
    }
}

}  // namespace
}  // namespace howa
