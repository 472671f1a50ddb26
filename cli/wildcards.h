// File arguments with * and ?: on Windows the program expands them itself,
// as Windows programs do (no shell does it there); elsewhere the shell has.
#pragma once

#include <string>
#include <vector>

namespace howa::cli {

#ifdef _WIN32
// Each argument with * or ? in its last part becomes the names that match it
// in its folder (FindFirstFileW), sorted without regard to letter case, each
// with the argument's folder part in front. A pattern that matches nothing
// is a mistake of the command line (no Windows name holds * or ?): it is
// given back in unmatched, the first such one.
std::vector<std::string> expandWildcards(const std::vector<std::string>& args, std::string& unmatched);
#else
inline std::vector<std::string> expandWildcards(const std::vector<std::string>& args, std::string&) { return args; }
#endif

}  // namespace howa::cli
