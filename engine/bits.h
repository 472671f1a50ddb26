// Numbers as runs of binary digits, most significant first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace howa {

// "0" for 0, no leading zeros, "" for a negative number; errOverflow from 2^30 on.
std::string fstrNumToBin(int32_t number);

// Value of a text of "0" and "1" digits; errOverflow for 31 digits or more.
int32_t flngBinToNum(std::string_view digits);

// The same runs written with SP for 0 and TAB for 1.
std::string numToBlankRun(int32_t number);

}  // namespace howa
