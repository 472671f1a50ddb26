#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/head.h"
#include "blank_text.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using test::blank;

struct HeaderCase {
    const char* name;
    std::string bytes;
    ConvertedKind kind;
    int32_t size;
    std::string extension;
};

TEST(HeaderReader, ReadsKindSizeAndExtension) {
    const HeaderCase rows[] = {
        {"example", test::kAbcTxt, ckNormal, 3, "txt"},
        {"no extension", blank("SSTSTS" "T|||" "TTSSSST|"), ckNormal, 1, ""},
        {"compressed cab", blank("TSSTSS" "TSTS|" "TTSSSTT|TTSSSST|TTSSSTS||"), ckCompressed, 10, "cab"},
        {"password", blank("STSSTS" "T|||S|"), ckPassword, 1, ""},
        {"newer 3", blank("SSSTST" "T|||S|"), ckNewer3, 1, ""},
        {"newer 4 with anything after", blank("SSSTTS" "xyz||"), ckNewer4, 7, ""},
        {"three letters", blank("abc||"), ckNotConverted, -1, ""},
        {"plain text", "no separators here at all\n", ckNotConverted, -1, ""},
        {"size run of 31", blank("SSTSTS" + std::string(31, 'T') + "|||"), ckNormal, -1, ""},
        {"size run of 30", blank("SSTSTS" + std::string(30, 'T') + "|||"), ckNormal, (1 << 30) - 1, ""},
        {"two-byte extension", blank("SSTSTS" "T|" "TSSTSTSTSTSTTTSS" "||S|"), ckNormal, 1, "表"},
        // 0x88 0x81 is one character; the 81 40 81 40 in the bytes is not a
        // pair of separators when read as characters.
        {"separators hidden in a character", blank("SSTSTS" "T") + "\x88\x81\x40\x81\x40" + "rest",
         ckNotConverted, -1, ""},
        {"extension run naming no character", blank("SSTSTS" "T|" "TSSSSSSSSSSSSSSS" "||S|"), ckNormal, 1, ""},
    };
    test::TempDir dir;
    for (const auto& r : rows) {
        clsManageHowaHead head;
        head.pstrSetFileName(dir.write("f", r.bytes));
        EXPECT_EQ(head.fudtJudHowaFile(), r.kind) << r.name;
        EXPECT_EQ(head.flngGetFileSize(), r.size) << r.name;
        EXPECT_EQ(head.fstrGetExtension(), r.extension) << r.name;
    }
}

TEST(HeaderReader, SecondFileReplacesFirst) {
    test::TempDir dir;
    clsManageHowaHead head;
    head.pstrSetFileName(dir.write("a", test::kAbcTxt));
    head.pstrSetFileName(dir.write("b", "plain"));
    EXPECT_EQ(head.pstrSetFileName(), dir.file("b"));
    EXPECT_EQ(head.fudtJudHowaFile(), ckNotConverted);
    EXPECT_EQ(head.flngGetFileSize(), -1);
    EXPECT_EQ(head.fstrGetExtension(), "");
}

TEST(HeaderReader, UnsetAndUnreadableFiles) {
    clsManageHowaHead head;
    EXPECT_EQ(head.fudtJudHowaFile(), ckNotConverted);
    EXPECT_EQ(head.flngGetFileSize(), -1);
    EXPECT_EQ(head.fstrGetExtension(), "");

    test::TempDir dir;
    head.pstrSetFileName(dir.write("a", test::kAbcTxt));
    try {
        head.pstrSetFileName(dir.file("missing"));
        FAIL() << "no error";
    } catch (const HowaError& e) {
        EXPECT_EQ(e.number(), errFileNotFound);
    }
    // The path is already the new one; the fields keep the old file's content.
    EXPECT_EQ(head.pstrSetFileName(), dir.file("missing"));
    EXPECT_EQ(head.fudtJudHowaFile(), ckNormal);
    EXPECT_THROW(head.pstrSetFileName(dir.write("empty", "")), HowaError);
}

TEST(HeaderReader, BodyStartsAfterTheWholeRunOfSeparators) {
    test::TempDir dir;
    EXPECT_EQ(readHowaHeader(dir.write("a", test::kAbcTxt)).bodyOffset, 39);
    EXPECT_EQ(readHowaHeader(dir.write("b", blank("SSTSTS" "T|||" "S|"))).bodyOffset, 13);
    // A header cut across the scanner's blocks reads the same.
    std::string big = blank("SSTSTS" "T|" "TTTSTSS||") + std::string(200000, ' ');
    HowaHeader h = readHowaHeader(dir.write("c", big));
    EXPECT_EQ(h.kind(), ckNormal);
    EXPECT_EQ(h.bodyOffset, 20);
}

}  // namespace
}  // namespace howa
