// Where Setting.ini lives. A portable folder (or the build tree) keeps it
// beside the program; an installed program keeps it in the user's
// configuration folder, never under its installation prefix.
#pragma once

#include <string>

namespace howa {

inline constexpr const char* kSettingsFileName = "Setting.ini";
// A file of this name beside the program makes its folder portable: the
// build writes one into the build tree's bin folder; installs carry none.
inline constexpr const char* kPortableMarker = "howa.portable";

// Whose settings they are: the effective user, and that user's home from
// the password database (HOME may still name another user's, as under sudo).
struct SettingsUser {
    unsigned uid = 0;
    std::string home;
};
SettingsUser currentSettingsUser();

// Setting.ini in the program folder.
std::string settingsFileBeside(const std::string& programFolder);

// The program folder holds the marker, belongs to this user and can really
// be written by them (for root, the permission bits and the mount decide,
// not access()); a Setting.ini already there belongs to this user as well.
bool isPortableFolder(const std::string& programFolder, const SettingsUser& user);

// $XDG_CONFIG_HOME/howa, else ~/.config/howa; one that belongs to another
// user is passed over for the one in the user's own home. "" when none.
std::string userSettingsFolder(const SettingsUser& user);

// Where Setting.ini is read from; "" when there is none yet (first run).
std::string settingsPathToRead(const std::string& programFolder, const SettingsUser& user);
// Where it is written (the user's folder is created); "" when it cannot be,
// and that run's settings are then not kept.
std::string settingsPathToWrite(const std::string& programFolder, const SettingsUser& user);

// The same for the user running this process. On Windows the file lives
// beside the program when that folder can be written, else in
// %APPDATA%\howa.
std::string settingsPathToRead(const std::string& programFolder);
std::string settingsPathToWrite(const std::string& programFolder);

}  // namespace howa
