/*
 * Supplies the first-run folder and turns the chosen archive format into a numeric code.
 */
#include "options_record.h"

#include <cstdlib>

namespace howa {

std::string firstRunFolder() {
#ifdef _WIN32
    return "C:\\";
#else
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
#endif
}

int32_t OptionsRecord::pTypeOfCmp() const {
    if (pintChkSelectCmp == 0) return 7;
    int32_t code = 8;
    if (!pstrCmbKindCmp.empty()) {
        switch (pstrCmbKindCmp.front()) {
        case 'C': code = 0; break;
        case 'U': code = 1; break;
        case 'T': code = 2; break;
        default: break;
        }
    }
    // Checked after the first letter, so a text containing なし gives 8 even when it starts with C,
    // U or T.
    if (pstrCmbKindCmp.find("なし") != std::string::npos) code = 8;
    return code;
}

}  // namespace howa
