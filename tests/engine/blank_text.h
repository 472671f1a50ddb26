// Building converted files by hand for tests: "S" SP, "T" TAB, "|" IDSP.
#pragma once

#include <string>

namespace howa::test {

inline std::string blank(const std::string& symbols) {
    std::string out;
    for (char c : symbols) {
        if (c == 'S') out += ' ';
        else if (c == 'T') out += '\t';
        else if (c == '|') out += "\x81\x40";
        else out += c;
    }
    return out;
}

// The 66-byte conversion of "abc" with the extension txt.
inline const std::string kAbcTxt = blank("SSTSTS" "TT|" "TTTSTSS|TTTTSSS|TTTSTSS||" "TTSSSST|TTSSSTS|TTSSSTT|");

}  // namespace howa::test
