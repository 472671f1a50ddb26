/*
 * Checks the number and bit-run conversions, the size and extension fields built for the header,
 * and the mapping of system errors onto the program's error numbers. The conversions are tested in
 * both directions and at the edge of their 30-bit range.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "engine/bits.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "engine/head.h"
#include "blank_text.h"

namespace howa {
namespace {

using test::errorOf;

TEST(BitRuns, NumbersToDigitsAndBack) {
    const struct {
        int32_t n;
        const char* digits;
    } rows[] = {{0, "0"}, {1, "1"}, {2, "10"}, {5, "101"}, {116, "1110100"}, {255, "11111111"},
                {(1 << 30) - 1, "111111111111111111111111111111"}};
    for (const auto& r : rows) {
        EXPECT_EQ(fstrNumToBin(r.n), r.digits) << r.n;
        EXPECT_EQ(flngBinToNum(r.digits), r.n) << r.digits;
    }
}

TEST(BitRuns, OutOfRange) {
    EXPECT_EQ(fstrNumToBin(-1), "");
    // The largest number accepted is 2^30 - 1, which fills 30 digits; 2^30 would need a 31st.
    EXPECT_EQ(errorOf([] { fstrNumToBin(1 << 30); }), errOverflow);
    EXPECT_EQ(flngBinToNum(""), 0);
    // After 30 digits the weight has reached 2^30, which still fits a signed 32-bit number; one
    // more doubling does not.
    EXPECT_EQ(flngBinToNum(std::string(30, '0') + ""), 0);
    // The weight doubles after the last digit too: 31 digits overflow even as zeros.
    EXPECT_EQ(errorOf([] { flngBinToNum(std::string(31, '0')); }), errOverflow);
}

TEST(HeaderRuns, SizeAndExtensionFields) {
    EXPECT_EQ(clsManageHowaHead::fstrFsizeToBlank(3), "\t\t");
    EXPECT_EQ(clsManageHowaHead::fstrFsizeToBlank(0), " ");
    EXPECT_EQ(clsManageHowaHead::fstrFsizeToBlank(1 << 30), "");  // errors become the empty text
    // The letter t is 116 or 1110100, hence TTTSTSS. Separators stand between characters only,
    // with none after the last.
    EXPECT_EQ(clsManageHowaHead::fstrExtenToBlank("txt"), test::blank("TTTSTSS|TTTTSSS|TTTSTSS"));
    EXPECT_EQ(clsManageHowaHead::fstrExtenToBlank(""), "");
    // A two-byte character is stored as its unsigned 16-bit code (表 is 0x955C).
    EXPECT_EQ(clsManageHowaHead::fstrExtenToBlank("表"), test::blank("TSSTSTSTSTSTTTSS"));
    // One character that cannot be stored empties the whole field, even though the a before it is
    // valid. The call below shows the same input raising an error instead, so a caller of this
    // form has to look for the empty text.
    EXPECT_EQ(clsManageHowaHead::fstrExtenToBlank("a\xF0\x9F\x98\x80"), "");
    EXPECT_EQ(errorOf([] { extensionField("a\xF0\x9F\x98\x80"); }), errExtensionChar);
}

}  // namespace
}  // namespace howa

namespace howa {
namespace {

TEST(FileErrors, SystemErrorsMapOntoFileErrorNumbers) {
    // The operation matters as well as the system error: ENOENT means a missing file when reading
    // but a missing path when writing.
    const struct {
        int err;
        FileOp op;
        int32_t number;
    } rows[] = {
        {ENOENT, FileOp::Read, errFileNotFound},  {ENOENT, FileOp::Write, errPathNotFound},
        {ENOTDIR, FileOp::Write, errPathNotFound}, {ENOSPC, FileOp::Write, errDiskFull},
        {EFBIG, FileOp::Write, errDiskFull},       {EACCES, FileOp::Write, errPathFileAccess},
        {EROFS, FileOp::Write, errPathFileAccess}, {EPERM, FileOp::Delete, errPathFileAccess},
        {EIO, FileOp::Read, errDiskNotReady},      {ENXIO, FileOp::Read, errDiskNotReady},
    };
    for (const auto& r : rows) EXPECT_EQ(fileErrorNumber(r.err, r.op), r.number) << r.err;
    // Anything else stays outside the table and the program's own numbers.
    int32_t other = fileErrorNumber(EMFILE, FileOp::Read);
    EXPECT_GT(other, 76);
}

}  // namespace
}  // namespace howa
