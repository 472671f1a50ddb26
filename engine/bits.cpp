#include "bits.h"

#include "blank_format.h"
#include "errors.h"

namespace howa {

std::string_view kindName(ConvertedKind kind) {
    switch (kind) {
    case ckNormal: return "ckNormal";
    case ckCompressed: return "ckCompressed";
    case ckPassword: return "ckPassword";
    case ckNewer3: return "ckNewer3";
    case ckNewer4: return "ckNewer4";
    case ckNotConverted: break;
    }
    return "ckNotConverted";
}

std::string fstrNumToBin(int32_t number) {
    if (number == 0) return "0";
    if (number < 0) return {};
    // The place value is doubled past the number; at 2^30 that doubling leaves
    // the 32-bit range, which the old run-time reported as an overflow.
    if (number >= (int32_t{1} << 30)) raise(errOverflow, "オーバーフローしました。");
    std::string digits;
    for (int32_t b = 1; b <= number; b <<= 1) digits.insert(digits.begin(), (number & b) ? '1' : '0');
    return digits;
}

int32_t flngBinToNum(std::string_view digits) {
    // The weight doubles after every digit, the last one included, so 31
    // digits overflow even when their value would fit.
    if (digits.size() > 30) raise(errOverflow, "オーバーフローしました。");
    int32_t value = 0;
    for (char c : digits) value = value * 2 + (c == '1' ? 1 : 0);
    return value;
}

std::string numToBlankRun(int32_t number) {
    std::string run = fstrNumToBin(number);
    for (char& c : run) c = c == '0' ? kSp : kTab;
    return run;
}

}  // namespace howa
