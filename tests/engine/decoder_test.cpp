/*
 * Checks DecodeBlankText against hand-written blank texts and against output of EncodeBlankText. A
 * text starts with a marker, a size and an extension; then comes one record per byte, written as
 * binary digits and closed by a separator. Correct texts must give the exact bytes, while damaged
 * or stopped ones must leave an existing output as it was and no other file behind. Scripted
 * surfaces supply the stop request and the answers, and record progress.
 */
#include <gtest/gtest.h>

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

TEST(Decoder, RestoresTheBytes) {
    // In the second row TS is binary 10, so two bytes follow: S is 0 and TTTTTTTT is 255. Its
    // expected string needs the explicit length 2, because a plain literal would end at the
    // leading NUL. In the fourth row T, the two-byte character and S read as 110, which is 6.
    const struct {
        const char* name;
        std::string converted;
        std::string bytes;
    } rows[] = {
        {"example", test::kAbcTxt, "abc"},
        {"no extension", blank("SSTSTS" "TS|||" "S|TTTTTTTT|"), std::string("\0\xFF", 2)},
        {"leading zero digits", blank("SSTSTS" "T|||" "SSSST|"), "\x01"},
        // Every character but SP is a 1 digit, a two-byte one counting once.
        {"other characters", blank("SSTSTS" "T|||" "T") + "\x95\x5C" + blank("S|"), "\x06"},
        {"empty body", blank("SSTSTS" "S|||"), ""},
    };
    for (const auto& r : rows) {
        test::TempDir dir;
        test::ScriptedSurface ui;
        DecodeBlankText(ui, dir.write("c_E.txt", r.converted), dir.folder(), "out", true);
        EXPECT_EQ(test::readFile(dir.file("out")), r.bytes) << r.name;
        // Progress returns to 0 at the end, even when the body is empty.
        EXPECT_EQ(ui.progress.back(), 0) << r.name;
    }
}

TEST(Decoder, DamagedFilesAreRefusedAndWriteNothing) {
    // Several rows sit just past a limit: nine T digits make 511, more than a byte holds. A record
    // of 31 S digits would have the value 0 and is refused for its length alone. The last row
    // stores a size of one but has 100 digits and no separator.
    const struct {
        const char* name;
        std::string converted;
    } rows[] = {
        {"fewer records than stored", blank("SSTSTS" "TT|||" "S|")},
        {"more records than stored", blank("SSTSTS" "T|||" "S|S|")},
        {"record over 255", blank("SSTSTS" "T|||" "TTTTTTTTT|")},
        {"record of 31 digits", blank("SSTSTS" "T|||" + std::string(31, 'S') + "|")},
        {"last record not closed", blank("SSTSTS" "TT|||" "S|T")},
        {"lead byte at the end", blank("SSTSTS" "TT|||" "S|") + "\x81"},
        {"size run unreadable", blank("SSTSTS" + std::string(31, 'T') + "|||" "S|")},
        {"no header", "plain"},
        {"body too long for the stored size", blank("SSTSTS" "T|||") + std::string(100, ' ')},
    };
    for (const auto& r : rows) {
        test::TempDir dir;
        test::ScriptedSurface ui;
        // The earlier content shows whether the output was touched, and the list of names below
        // shows whether a partial file was left behind.
        dir.write("out", "earlier");
        std::string c = dir.write("c_E.txt", r.converted);
        EXPECT_EQ(test::errorOf([&] { DecodeBlankText(ui, c, dir.folder(), "out", true); }), errDamagedFile)
            << r.name;
        EXPECT_EQ(test::readFile(dir.file("out")), "earlier") << r.name;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"c_E.txt", "out"})) << r.name;
    }
}

TEST(Decoder, ReplacesALongerFileWhole) {
    test::TempDir dir;
    test::ScriptedSurface ui;
    // The new content is 3 bytes against 1000, so writing over the old file without shortening it
    // would leave 997 of the old bytes.
    dir.write("out", std::string(1000, 'z'));
    DecodeBlankText(ui, dir.write("c_E.txt", test::kAbcTxt), dir.folder(), "out", true);
    EXPECT_EQ(test::readFile(dir.file("out")), "abc");
}

TEST(Decoder, StopQuestion) {
    test::TempDir dir;
    std::string data = test::randomBytes(2 * 1024 * 1024, 9);
    // The encoder gets its own surface, so its progress and messages do not mix with those checked
    // for the decoder.
    test::ScriptedSurface enc;
    EncodeBlankText(enc, dir.write("d.bin", data), dir.folder(), "d_E.txt", false, kMarkerNormal);
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        dir.write("out", "earlier");
        test::ScriptedSurface ui;
        ui.onPump = [](test::ScriptedSurface& s, int pump) {
            // Raises the request at a single pump. After a No the decoder clears the flag and goes
            // on, so exactly one question is expected; a request at each pump would ask again.
            if (pump == 1) s.setCancelRequested(true);
        };
        ui.answers = {answer};
        DecodeBlankText(ui, dir.file("d_E.txt"), dir.folder(), "out", true);
        ASSERT_EQ(ui.texts(), std::vector<std::string>{"本当に中止しますか？"});
        if (answer == MsgAnswer::Yes) {
            EXPECT_TRUE(ui.cancelRequested());
            EXPECT_EQ(test::readFile(dir.file("out")), "earlier");
        } else {
            EXPECT_FALSE(ui.cancelRequested());
            // Compares inside EXPECT_TRUE, so a failure does not print two megabytes of random
            // bytes.
            EXPECT_TRUE(test::readFile(dir.file("out")) == data);
        }
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"d.bin", "d_E.txt", "out"}));
    }
}

TEST(Decoder, ProgressEndsAtTheLastRecordThenZero) {
    test::TempDir dir;
    const size_t n = 3 * 1024 * 1024;
    test::ScriptedSurface enc, ui;
    EncodeBlankText(enc, dir.write("d.bin", test::randomBytes(n, 10)), dir.folder(), "d_E.txt", false, kMarkerNormal);
    DecodeBlankText(ui, dir.file("d_E.txt"), dir.folder(), "out", true);
    // Guards the iterator and index arithmetic below, which needs at least two reports.
    ASSERT_GE(ui.progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(ui.progress.begin(), ui.progress.end() - 1));
    // The last report before the reset is the percentage at the index of the final record, n - 1.
    // For n = 3145728 the integer division gives 99, not 100.
    EXPECT_EQ(ui.progress[ui.progress.size() - 2], static_cast<int>((n - 1) * 100 / n));
    EXPECT_EQ(ui.progress.back(), 0);
}

}  // namespace
}  // namespace howa
