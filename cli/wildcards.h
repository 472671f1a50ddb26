// File arguments with * and ?: on Windows the program expands them itself,
// as Windows programs do (no shell does it there); elsewhere the shell has.
#pragma once

#include <string>
#include <vector>

namespace howa::cli {

#ifdef _WIN32
// Each argument with * or ? in its last part becomes the names that match it
// in its folder (FindFirstFileW), sorted without regard to letter case, each
// with the argument's folder part in front; one that matches nothing stays
// as written, so that its file error names it.
std::vector<std::string> expandWildcards(const std::vector<std::string>& args);
#else
inline std::vector<std::string> expandWildcards(const std::vector<std::string>& args) { return args; }
#endif

}  // namespace howa::cli
