#include "probe.h"

#include <cstdio>

namespace howa {

std::string absentText(const std::string& dllName) { return dllName + " ....なし"; }

std::string versionText(int16_t answer) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", answer / 100.0);
    return std::string(buf).substr(0, 4);
}

DllStateTexts GetDllVer() {
    // No archiver is built in yet: every one is absent.
    DllStateTexts s;
    s.gstrVerUnlha = absentText("UNLHA32.DLL");
    s.gstrVerCab = absentText("CAB32.DLL");
    s.gstrVerTar = absentText("TAR32.DLL");
    s.gstrVerUnzip = absentText("UNZIP32.DLL");
    s.gstrVerUngca = absentText("UnGCA32.DLL");
    s.gstrVerUnrar = absentText("UNRAR32.DLL");
    return s;
}

const DllStateTexts& dllStates() {
    static const DllStateTexts states = GetDllVer();
    return states;
}

}  // namespace howa
