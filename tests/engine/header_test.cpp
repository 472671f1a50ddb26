/*
 * Checks the reading of converted files' headers from three sides. Hand-made headers go through
 * clsManageHowaHead, which reads a file as soon as its path is set and then answers from the
 * fields it kept. Other cases call readHowaHeader or drive HeaderScanner directly: blocks are fed
 * until feed returns true or the input ends, and finish then hands over the header. Last, random
 * byte strings are read both by the scanner and by a slow reference reader, and the two must
 * agree.
 */
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/bits.h"
#include "engine/cp932.h"
#include "engine/head.h"

#include <random>
#include "blank_text.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using test::blank;

// One file and the three answers expected of it. The answers are independent: a row may have a
// known kind and still no readable size (-1) or extension (empty).
struct HeaderCase {
    const char* name;
    std::string bytes;
    ConvertedKind kind;
    int32_t size;
    std::string extension;
};

TEST(HeaderReader, ReadsKindSizeAndExtension) {
    // In blank() text S is a space (digit 0), T a tab (digit 1) and | a two-byte separator. Six
    // characters of marker come first, then the size, then one field per extension character. In
    // the cab row TSTS is binary 1010, so 10, and TTSSSTT, TTSSSST, TTSSSTS are 99, 97, 98: "cab".
    // In the two-byte row the sixteen digits make 0x955C, one character.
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
        // No marker, yet a header's form: its size and extension are read,
        // from a file read whole at once and from one read on.
        {"unknown marker", blank("TTTTTT" "TS|" "TTSSSST|||"), ckNotConverted, 2, "a"},
        {"unknown marker, a long body after", blank("TTTTTT" "TS|" "TTSSSST||") + std::string(9000, 'x'),
         ckNotConverted, 2, "a"},
    };
    test::TempDir dir;
    for (const auto& r : rows) {
        // A new object for each row, so that no field left from the row before can satisfy this
        // one.
        clsManageHowaHead head;
        head.pstrSetFileName(dir.write("f", r.bytes));
        EXPECT_EQ(head.fudtJudHowaFile(), r.kind) << r.name;
        EXPECT_EQ(head.flngGetFileSize(), r.size) << r.name;
        EXPECT_EQ(head.fstrGetExtension(), r.extension) << r.name;
    }
}

// The second file is plain on purpose: its answers are -1 and an empty extension, so a 3 or "txt"
// left over from the first file would show.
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
        // Without this line a call that raises nothing would slip past the catch and the test
        // would go on as if the error had come.
        FAIL() << "no error";
    } catch (const HowaError& e) {
        EXPECT_EQ(e.number(), errFileNotFound);
    }
    // The path is already the new one; the fields keep the old file's content.
    EXPECT_EQ(head.pstrSetFileName(), dir.file("missing"));
    EXPECT_EQ(head.fudtJudHowaFile(), ckNormal);
    // An empty file raises an error; it is not judged as merely unconverted.
    EXPECT_THROW(head.pstrSetFileName(dir.write("empty", "")), HowaError);
}

// A plain file is judged by its first bytes: the scanner is done before the
// rest, which here would make a header, is fed.
TEST(HeaderScanner, KindAloneIsDecidedByTheFirstCharacters) {
    // Three characters are enough to rule out the markers used in the table above: none of them
    // starts with space, tab, tab. The last two starts are single two-byte characters.
    for (const std::string start : {"x", " \t\t", "\x81\x40", "\x88\x9f"}) {
        HeaderScanner scanner(true);
        EXPECT_TRUE(scanner.feed(reinterpret_cast<const uint8_t*>(start.data()), start.size())) << start;
        EXPECT_EQ(scanner.finish().kind(), ckNotConverted);
    }
    HeaderScanner marker(true);
    const std::string whole = std::string(kMarkerNormal) + "\t\x81\x40\x81\x40\x20";
    EXPECT_TRUE(marker.feed(reinterpret_cast<const uint8_t*>(whole.data()), whole.size()));
    EXPECT_EQ(marker.finish().kind(), ckNormal);
}

TEST(HeaderReader, BodyStartsAfterTheWholeRunOfSeparators) {
    test::TempDir dir;
    EXPECT_EQ(readHowaHeader(dir.write("a", test::kAbcTxt)).bodyOffset, 39);
    // Six marker characters and one size digit are 7 bytes, the three separators 6 more: 13. The
    // third separator belongs to the run, not to the body.
    EXPECT_EQ(readHowaHeader(dir.write("b", blank("SSTSTS" "T|||" "S|"))).bodyOffset, 13);
    // A header cut across the scanner's blocks reads the same.
    std::string big = blank("SSTSTS" "T|" "TTTSTSS||") + std::string(200000, ' ');
    HowaHeader h = readHowaHeader(dir.write("c", big));
    EXPECT_EQ(h.kind(), ckNormal);
    // 7 bytes of marker and size, 2 of separator, 7 of extension digits and 4 of closing pair make
    // 20. The spaces behind them are body and do not move it.
    EXPECT_EQ(h.bodyOffset, 20);
}

}  // namespace
}  // namespace howa

namespace howa {
namespace {

// The reading rules done the slow, obvious way: the whole file as CP932
// characters, the first pair of IDSPs, fields split at IDSP.
struct Reference {
    // Tells whether a pair of separators was met, which is not the same as a known kind: a file
    // with an unknown marker has found true and kind ckNotConverted.
    bool found = false;
    ConvertedKind kind = ckNotConverted;
    int32_t size = -1;
    std::string extension;
    int64_t bodyOffset = -1;
};

Reference referenceRead(const std::string& bytes) {
    struct Ch {
        uint32_t code;
        // Byte offset of the character. It parts from the index in chars after the first two-byte
        // character, and bodyOffset is counted in bytes.
        size_t at;
    };
    std::vector<Ch> chars;
    for (size_t i = 0; i < bytes.size();) {
        auto b = static_cast<uint8_t>(bytes[i]);
        // A lead byte at the end of the file, or before a byte that cannot be a trail, stands as a
        // character of its own. Reading in pairs is what hides separators: 88 81 40 81 40 gives
        // 0x8881, 0x40 and a single 0x8140, so no pair.
        if (cp932::isLeadByte(b) && i + 1 < bytes.size() && cp932::isTrailByte(static_cast<uint8_t>(bytes[i + 1]))) {
            chars.push_back({static_cast<uint32_t>(b << 8 | static_cast<uint8_t>(bytes[i + 1])), i});
            i += 2;
        } else {
            chars.push_back({b, i});
            ++i;
        }
    }
    Reference r;
    size_t pair = 0;
    while (pair + 1 < chars.size() && !(chars[pair].code == 0x8140 && chars[pair + 1].code == 0x8140)) ++pair;
    // No pair means no header, so the defaults go back untouched.
    if (pair + 1 >= chars.size()) return r;
    r.found = true;
    std::vector<std::vector<uint32_t>> fields(1);
    // Runs up to and including the first separator of the pair, which closes the last real field
    // and leaves an empty one behind it. Marker and size, then one extension character, give three
    // fields, the third empty.
    for (size_t i = 0; i <= pair; ++i) {
        if (chars[i].code == 0x8140) fields.emplace_back();
        else fields.back().push_back(chars[i].code);
    }
    // Whatever is not a space counts as 1, letters too: the xyz of the table above reads as 111,
    // which is 7.
    auto digits = [](const std::vector<uint32_t>& f, size_t from) {
        std::string d;
        for (size_t i = from; i < f.size(); ++i) d += f[i] == 0x20 ? '0' : '1';
        return d;
    };
    const auto& f0 = fields[0];
    for (size_t k = 0; k < kMarkers.size(); ++k) {
        std::string m;
        // Compares six characters, not six bytes: a two-byte character takes one place and goes in
        // as \xFF.
        for (size_t i = 0; i < f0.size() && i < 6; ++i) m += f0[i] > 0xFF ? '\xFF' : static_cast<char>(f0[i]);
        // The position in kMarkers is used as the ConvertedKind value, so the two must keep the
        // same order.
        if (m == kMarkers[k]) r.kind = static_cast<ConvertedKind>(k);
    }
    // The size does not depend on the marker being known. A run of 30 digits is still read, one of
    // 31 leaves -1.
    if (f0.size() >= 6 && digits(f0, 6).size() <= 30) r.size = flngBinToNum(digits(f0, 6));
    bool ok = true;
    // Stops one short of the end to leave out the empty field made by the closing pair. One field
    // that names no character spoils the whole extension, not just its own place.
    for (size_t k = 1; k + 1 < fields.size() && ok; ++k) {
        std::string d = digits(fields[k], 0);
        auto ch = d.size() <= 30 ? cp932::charOfCode(static_cast<uint32_t>(flngBinToNum(d))) : std::nullopt;
        if (ch) r.extension += *ch;
        else ok = false;
    }
    if (!ok) r.extension.clear();
    size_t body = pair;
    while (body < chars.size() && chars[body].code == 0x8140) ++body;
    r.bodyOffset = body < chars.size() ? static_cast<int64_t>(chars[body].at) : static_cast<int64_t>(bytes.size());
    return r;
}

// Random files over an alphabet rich in separators, lead bytes and bytes
// that are both trail and lead, fed in every small block size.
TEST(HeaderScanner, AgreesWithTheReadingRulesInAnyBlocks) {
    const std::string alphabet[] = {" ", "\t", "\x81", "\x88", "\x40", "a", "\xE0", "\x81\x40", "\x81\x40\x81\x40"};
    // The fixed seed gives the same files on each run, so the round and block in a failure message
    // are enough to find the case again.
    std::mt19937 gen(42);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // Every third round starts with a real marker. As 3 and 5 share no factor, the rounds go
        // through all five: 0, 3, 1, 4, 2 and again.
        if (round % 3 == 0) bytes = std::string(kMarkers[static_cast<size_t>(round) % 5]);
        if (round % 4 == 1) {
            // A long first field, so the scanner skips ahead to the next separator.
            size_t lead = 40 + gen() % 40;
            // Taking the index modulo 7 leaves out the last two entries, the ready-made
            // separators. One can still arise by chance from 81 followed by 40.
            for (size_t i = 0; i < lead; ++i) bytes += alphabet[gen() % 7];
        }
        size_t len = gen() % (round % 10 == 0 ? 200 : 40);
        for (size_t i = 0; i < len; ++i) bytes += alphabet[gen() % std::size(alphabet)];
        Reference want = referenceRead(bytes);
        // The sizes are 1, 2, 3, 4, 10 and 16. With 1, every two-byte character is split between
        // two feeds.
        for (size_t block = 1; block <= 17; block += (block < 4 ? 1 : 6)) {
            HeaderScanner scanner;
            for (size_t at = 0; at < bytes.size(); at += block) {
                if (scanner.feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min(block, bytes.size() - at)))
                    break;
            }
            HowaHeader got = scanner.finish();
            std::string ext;
            try {
                // A refusal by false and one by exception both count as no extension, which the
                // reference expresses as an empty string.
                if (!got.extension(ext)) ext.clear();
            } catch (const HowaError&) {
                ext.clear();
            }
            int32_t size = -1;
            try {
                size = got.storedSize();
            } catch (const HowaError&) {
            }
            // Judging the kind alone stops early but agrees.
            HeaderScanner kindOnly(true);
            for (size_t at = 0; at < bytes.size(); at += block) {
                if (kindOnly.feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min(block, bytes.size() - at)))
                    break;
            }
            ASSERT_EQ(kindOnly.finish().kind(), want.kind) << round << "/" << block;
            ASSERT_EQ(got.found, want.found) << round << "/" << block;
            ASSERT_EQ(got.kind(), want.kind) << round;
            ASSERT_EQ(size, want.size) << round;
            ASSERT_EQ(ext, want.extension) << round;
            // Without a pair of separators there is no body to compare.
            if (want.found) {
                ASSERT_EQ(got.bodyOffset, want.bodyOffset) << round << "/" << block;
            }
        }
    }
}

}  // namespace
}  // namespace howa
