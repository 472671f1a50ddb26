// Setting.ini: what the program keeps between runs, read once at start-up
// and written once at exit.
#pragma once

#include <cstdint>
#include <string>

#include "options_record.h"
#include "settings_location.h"

namespace howa {

inline constexpr int32_t kOnTopColour = 65280;                  // green: always on top
inline constexpr int32_t kButtonFaceColour = -2147483633;       // the system button face: not on top

struct StoredSettings {
    // The main window's boxes and the always-on-top button's colour.
    int32_t chkOverWrite = 0;
    int32_t chkPDisp = 0;
    int32_t chkPrgShow = 0;
    std::string txtFileDisp = firstRunFolder();
    int32_t cmdOnTop = kOnTopColour;
    // The options window was open at the last exit.
    bool gblnOptionFormShow = false;
    OptionsRecord options;
};

// The twelve keys in their order; values the program never writes (a box
// state other than 0..2, an unknown colour) fall back to the key's default.
StoredSettings readSettingsFile(const std::string& path);
// False when the file could not be written; the settings are then lost.
bool writeSettingsFile(const std::string& path, const StoredSettings& settings);

}  // namespace howa
