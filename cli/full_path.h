// The full path of a file named on the command line, as the list holds it.
#pragma once

#include <string>

namespace howa::cli {

// Relative paths are made absolute. On POSIX ".." is never collapsed as text
// (sub/link/../x is not sub/x when link is a symbolic link): the folder part is
// resolved as the kernel resolves it, the last part is kept as given.
std::string fullPath(const std::string& path);

// A path or name for one line of tab-separated output: TAB, LF, CR and (on
// POSIX, where a name may hold one) the backslash become \t, \n, \r and \\.
std::string escapedField(const std::string& text);

}  // namespace howa::cli
