// The user's choices of how files are converted and where archives are
// extracted, and the three answers derived from them.
#pragma once

#include <cstdint>
#include <string>

namespace howa {

inline constexpr const char* kChooseFormat = "形式の選択";

// The folder that stands in for the first-run "C:\" (the user's home folder
// on systems without drive letters).
std::string firstRunFolder();

struct OptionsRecord {
    // Stored properties; the initial values are the first-run values.
    bool pblnOptCmpDec = true;
    bool pblnOptNormalDec = false;
    int16_t pintChkSelectCmp = 0;
    std::string pstrCmbKindCmp = kChooseFormat;
    int16_t pintChkSelectDisp = 0;
    std::string pstrTxtPackFileDisp = firstRunFolder();

    // 1 compressed conversion, 0 standard.
    int32_t pTypeOfDec() const { return pblnOptCmpDec ? 1 : 0; }
    // 0 CAB, 1 LZH, 2 gzip, 7 automatic, 8 nothing usable chosen.
    int32_t pTypeOfCmp() const;
    // The extraction folder, or "" for beside the archive.
    std::string pPackDisp() const { return pintChkSelectDisp == 1 ? pstrTxtPackFileDisp : std::string(); }
};

}  // namespace howa
