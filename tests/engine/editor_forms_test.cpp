// Converted files that went through an editor or a paste: another encoding,
// a final line break.
#include <gtest/gtest.h>

#include <random>

#include "engine/blank_format.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "engine/errors.h"
#include "engine/head.h"
#include "engine/text_form.h"
#include "blank_text.h"
#include "codec_files.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using test::blank;

// Re-encodes code page 932 blank text (SP, TAB, IDSP and ASCII only) the way
// an editor saves it.
std::string reencode(const std::string& cp932, const std::string& form) {
    std::string out;
    // The byte-order mark goes in front once. Plain UTF-8 and code page 932 get none.
    if (form == "utf8-bom") out = "\xEF\xBB\xBF";
    if (form == "utf16le") out = "\xFF\xFE";
    if (form == "utf16be") out = "\xFE\xFF";
    for (size_t i = 0; i < cp932.size(); ++i) {
        // IDSP is the pair 81 40. The cast matters where char is signed, since 0x81 would then be
        // negative and never match; the bounds test keeps a lone 81 at the end from reading past
        // the text.
        const bool idsp = static_cast<uint8_t>(cp932[i]) == 0x81 && i + 1 < cp932.size() && cp932[i + 1] == 0x40;
        // Copies byte by byte, so both halves of an IDSP pass through in separate rounds and the
        // skip at the end of the loop must not run.
        if (form == "cp932") {
            out += cp932[i];
            continue;
        }
        if (form == "utf8" || form == "utf8-bom") {
            out += idsp ? std::string("\xE3\x80\x80") : std::string(1, cp932[i]);
        } else {
            // An ASCII byte has the same value as its UTF-16 unit, so only IDSP needs a mapping,
            // to 0x3000. Little-endian output is then 00 30 and big-endian 30 00. SP becomes 20 00
            // or 00 20, and the braced strings keep those NUL bytes.
            const uint16_t u = idsp ? 0x3000 : static_cast<uint8_t>(cp932[i]);
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += form == "utf16le" ? std::string{lo, hi} : std::string{hi, lo};
        }
        // Steps over the second byte of the pair, which would otherwise be written again as "@".
        if (idsp) ++i;
    }
    return out;
}

// Runs the real encoder through files and returns its code page 932 text. The extension is given
// to the source file's name, from where it enters the header; the output name is fixed.
std::string converted(const std::string& bytes, const std::string& ext) {
    test::TempDir dir;
    test::ScriptedSurface ui;
    std::string src = dir.write("d." + ext, bytes);
    EncodeBlankText(ui, src, dir.folder(), "d_E.txt", false, std::string(kMarkerNormal));
    return test::readFile(dir.file("d_E.txt"));
}

// These names must match the strings tested in reencode. A name it does not know falls through to
// big-endian units without a byte-order mark.
const char* const kForms[] = {"cp932", "utf8", "utf8-bom", "utf16le", "utf16be"};

TEST(EditorForms, ReadAndRestoreByteExact) {
    // Over four megabytes of text: the decoder cuts it into blocks that its
    // workers read and decode in pieces, a character cut at a piece's end.
    const std::string data = test::randomBytes(450000, 11);
    // Encoded once and reused for each combination of form and line break. In code page 932 the
    // second byte of this extension is 5C, the code of the backslash, so the name must be handled
    // by characters and not by bytes.
    const std::string text = converted(data, "表");
    const struct {
        const char* lineBreak;
        const char* name;
    } breaks[] = {{"", "none"}, {"\n", "LF"}, {"\r\n", "CRLF"}, {"\r", "CR"}};
    for (const char* form : kForms) {
        for (const auto& br : breaks) {
            // The line break is added before the re-encoding, so it takes the width of the form:
            // LF becomes 0A 00 in little-endian UTF-16.
            const std::string file = reencode(text + br.lineBreak, form);
            SCOPED_TRACE(std::string(form) + ", final line break " + br.name);
            test::TempDir dir;
            std::string path = dir.write("d_E.txt", file);
            clsManageHowaHead head;
            head.pstrSetFileName(path);
            EXPECT_EQ(head.fudtJudHowaFile(), ckNormal);
            // The size comes from the header, so neither the encoding nor a final line break may
            // change it.
            EXPECT_EQ(head.flngGetFileSize(), 450000);
            EXPECT_EQ(head.fstrGetExtension(), "表");
            test::ScriptedSurface ui;
            DecodeBlankText(ui, path, dir.folder(), "out", true);
            EXPECT_TRUE(test::readFile(dir.file("out")) == data);
        }
    }
}

TEST(EditorForms, DamagedFilesAreStillRefusedAndWriteNothing) {
    const std::string good = blank("SSTSTS" "TT|||" "S|T|");
    // An extra character counts as a 1 digit, also when it takes two bytes in UTF-8. Eight T
    // digits are 255, and the "é" after them makes nine digits, or 511, which no longer fits a
    // byte. The row with a lone 20 at the end leaves an odd number of bytes, so the last UTF-16
    // unit is half there.
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"two final line breaks", reencode(good + "\n\n", "utf8")},
        {"a line break inside the body", reencode(blank("SSTSTS" "TT|||" "S|\nT|"), "utf8-bom")},
        {"a line break before the last separator", reencode(blank("SSTSTS" "TT|||" "S|T\n|"), "utf16le")},
        {"UTF-16 cut in the middle of a unit", reencode(good, "utf16le") + "\x20"},
        {"UTF-16 line break cut short", reencode(good, "utf16be") + "\x00\x0A\x00"},
        {"UTF-8 separator cut short", reencode(blank("SSTSTS" "TT|||" "S|T"), "utf8") + "\xE3\x80"},
        {"UTF-8 record over 255", reencode(blank("SSTSTS" "T|||" "TTTTTTTTT|"), "utf8")},
        {"UTF-8 with a character that makes a record too long",
         reencode(blank("SSTSTS" "T|||" "TTTTTTTT"), "utf8") + "é" + "\xE3\x80\x80"},
        {"UTF-8 with fewer records than stored", reencode(blank("SSTSTS" "TT|||" "S|"), "utf8")},
    };
    for (const auto& r : rows) {
        test::TempDir dir;
        // The earlier file gives the refused decoding something to destroy; its content must be
        // the same afterwards.
        std::string before = dir.write("out", "earlier");
        test::ScriptedSurface ui;
        int32_t e = test::errorOf([&] { DecodeBlankText(ui, dir.write("c_E.txt", r.file), dir.folder(), "out", false); });
        EXPECT_EQ(e, errDamagedFile) << r.name;
        EXPECT_EQ(test::readFile(before), "earlier") << r.name;
    }
}

TEST(EditorForms, OnlyTheKnownFormsAreConvertedFiles) {
    const std::string good = blank("SSTSTS" "TT|||" "S|T|");
    // The substr(2) drops just the byte-order mark, leaving units that are otherwise correct.
    // UTF-32LE starts with the same FF FE as UTF-16LE, and its explicit lengths keep the NUL
    // bytes. In the compressed row the runs are 99, 97 and 98, which spell "cab".
    const struct {
        const char* name;
        std::string file;
        ConvertedKind kind;
    } rows[] = {
        {"UTF-16LE without a byte-order mark", reencode(good, "utf16le").substr(2), ckNotConverted},
        {"UTF-32LE", std::string("\xFF\xFE\x00\x00", 4) + std::string(" \0\0\0", 4), ckNotConverted},
        {"UTF-8 text that is not blank text", "\xEF\xBB\xBFhello\xE3\x80\x80\xE3\x80\x80", ckNotConverted},
        {"UTF-8 marker of a newer version", reencode(blank("SSSTTS" "T|||" "S|"), "utf8"), ckNewer4},
        {"UTF-16BE compressed", reencode(blank("TSSTSS" "T|TTSSSTT|TTSSSST|TTSSSTS|||" "S|"), "utf16be"), ckCompressed},
    };
    for (const auto& r : rows) {
        test::TempDir dir;
        clsManageHowaHead head;
        head.pstrSetFileName(dir.write("c.txt", r.file));
        EXPECT_EQ(head.fudtJudHowaFile(), r.kind) << r.name;
    }
}

// The vector transcoder against the character rules, on UTF-8 text made of
// the pieces an edited file can hold, cut into blocks where the decoder cuts.
TEST(TextForms, Utf8TextIsTheSameInAnyBlocks) {
    // The two arrays share one index: a piece of UTF-8 and the code page 932 text it must become.
    // Characters without a blank meaning and broken sequences give one "?" each, however many
    // bytes they have; the four-byte character gives one, and so does the cut E3 80.
    const char* const pieces[] = {" ", "\t", "\xE3\x80\x80", "x", "\n", "é", "\xE3\x80", "\x80", "\xF0\x9F\x98\x80", "\xE3"};
    const char* const text[] = {" ", "\t", "\x81\x40", "x", "\n", "?", "?", "?", "?", "?"};
    // The fixed seed repeats the same texts on each run, so the round number in a failure is
    // enough to find the case again.
    std::mt19937 gen(5);
    for (int round = 0; round < 300; ++round) {
        std::string in, want;
        const size_t count = 1 + gen() % 400;
        const bool clean = round % 3 != 0;  // mostly SP, TAB and IDSP, as a real body
        std::string prev;
        for (size_t k = 0; k < count; ++k) {
            // Clean rounds draw from the first three pieces only; the others draw from all ten.
            size_t p = clean ? gen() % 3 : gen() % 10;
            // A cut triple followed by 80 would make a whole one again.
            if ((prev == "\xE3\x80" || prev == "\xE3") && (p == 2 || p == 7 || p == 6)) p = 0;
            in += pieces[p];
            want += text[p];
            prev = pieces[p];
        }
        // No piece becomes longer than it was, and IDSP shrinks from three bytes to two, so the
        // input size is enough for the text. The 16 bytes on top are spare room.
        std::vector<uint8_t> out(in.size() + 16);
        auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
        size_t m = toCp932Text(TextForm::Utf8, bytes, in.size(), out.data());
        ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(m)), want) << "round " << round;
        // Cut at a separator, or else at a boundary: the pieces give the same text.
        size_t at = gen() % (in.size() + 1);
        // A result of 0 means that no separator was found before the position, and the next line
        // then falls back to a character boundary. That may be 0 as well, which leaves the first
        // piece empty and the whole text in the second.
        size_t cut = separatorCut(TextForm::Utf8, bytes, at, true);
        if (cut == 0) cut = textBoundary(TextForm::Utf8, bytes, at);
        std::vector<uint8_t> a(cut + 16), b(in.size() - cut + 16);
        // The transcoder fills the buffer while the arguments are evaluated, before the string
        // copies from it. Its return value is the number of bytes written, which sets the end of
        // the copy.
        std::string joined(a.begin(), a.begin() + static_cast<long>(toCp932Text(TextForm::Utf8, bytes, cut, a.data())));
        joined.append(b.begin(), b.begin() + static_cast<long>(toCp932Text(TextForm::Utf8, bytes + cut, in.size() - cut, b.data())));
        ASSERT_EQ(joined, want) << "round " << round << ", cut at " << cut;
    }
}

}  // namespace
}  // namespace howa
