// Runs an independent archive tool for a test, in a given folder.
#pragma once

#include <cstdlib>
#include <string>

namespace howa::test {

// Runs the command in folder with its output discarded; true on exit status 0.
inline bool runIn(const std::string& folder, const std::string& command) {
    std::string line = "cd '" + folder + "' && " + command + " >/dev/null 2>&1 </dev/null";
    return std::system(line.c_str()) == 0;
}

// 7-Zip's command under either of its Debian names.
inline std::string sevenZip() {
    return std::system("command -v 7zz >/dev/null 2>&1") == 0 ? "7zz" : "7z";
}

}  // namespace howa::test
