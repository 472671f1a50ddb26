// The part of finding Setting.ini that is the same on every system; the
// rest is in settings_location_posix.cpp and settings_location_win.cpp.
#include "settings_location.h"

#include "engine/paths.h"

namespace howa {

std::string settingsFileBeside(const std::string& programFolder) {
    return fstrAddBackslash(programFolder) + kSettingsFileName;
}

std::string settingsPathToRead(const std::string& programFolder) {
    return settingsPathToRead(programFolder, currentSettingsUser());
}
std::string settingsPathToWrite(const std::string& programFolder) {
    return settingsPathToWrite(programFolder, currentSettingsUser());
}

}  // namespace howa
