// Where Setting.ini lives on Windows: beside the program when that folder
// can be written, else in %APPDATA%\howa.
#include "settings_location.h"

#include <filesystem>

#include "engine/file_io.h"
#include "engine/paths.h"

namespace howa {

SettingsUser currentSettingsUser() { return {}; }
bool isPortableFolder(const std::string& programFolder, const SettingsUser&) {
    return lookupPath(programFolder) == Lookup::Folder && isWritable(programFolder);
}
// %APPDATA%\howa: where a program in a folder it cannot write (such as
// Program Files) keeps its settings.
std::string userSettingsFolder(const SettingsUser&) {
    const std::string appData = environmentText("APPDATA");
    return appData.empty() ? std::string() : fstrAddBackslash(appData) + "howa";
}

namespace {

std::string inUserFolder(const SettingsUser& user) {
    const std::string folder = userSettingsFolder(user);
    return folder.empty() ? std::string() : fstrAddBackslash(folder) + kSettingsFileName;
}

// Beside the program: the file there can be written, or the folder can
// when there is none yet.
bool besideWritable(const std::string& programFolder, const SettingsUser& user) {
    const std::string file = settingsFileBeside(programFolder);
    return isPlainFile(file) ? isWritable(file) && isPortableFolder(programFolder, user)
                             : isPortableFolder(programFolder, user);
}

}  // namespace

std::string settingsPathToRead(const std::string& programFolder, const SettingsUser& user) {
    if (isPlainFile(settingsFileBeside(programFolder))) return settingsFileBeside(programFolder);
    if (isPortableFolder(programFolder, user)) return {};
    const std::string file = inUserFolder(user);
    return !file.empty() && isPlainFile(file) ? file : std::string();
}
std::string settingsPathToWrite(const std::string& programFolder, const SettingsUser& user) {
    if (besideWritable(programFolder, user)) return settingsFileBeside(programFolder);
    const std::string folder = userSettingsFolder(user);
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(fsPath(folder), ec);
    if (lookupPath(folder) != Lookup::Folder || !isWritable(folder)) return {};
    const std::string file = inUserFolder(user);
    return !isPlainFile(file) || isWritable(file) ? file : std::string();
}

}  // namespace howa
