#include "settings_location.h"

#include <cstdlib>
#include <filesystem>

#include "engine/file_io.h"
#include "engine/paths.h"

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace howa {
namespace {

std::string beside(const std::string& programFolder) { return fstrAddBackslash(programFolder) + kSettingsFileName; }

#ifndef _WIN32

enum class Kind { File, Folder };

// Writable for this user in fact: owned by them with the owner's write bit
// on a file system mounted for writing. access(W_OK) alone says yes to root
// everywhere, even in /usr/bin.
bool ownWritable(const std::string& path, Kind kind, const SettingsUser& user) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (kind == Kind::Folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != user.uid || !(st.st_mode & S_IWUSR)) return false;
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return false;
    // For the process's own user, access() also sees ACLs and the like.
    return user.uid != ::geteuid() || ::access(path.c_str(), W_OK) == 0;
}

// The nearest of the file, its folder and that folder's parent that exists
// belongs to the user; nothing there yet counts as theirs.
bool belongsTo(const std::string& folder, const SettingsUser& user) {
    for (const std::string& p : {folder + "/" + kSettingsFileName, folder,
                                 utf8Path(std::filesystem::path(folder).parent_path())}) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) return st.st_uid == user.uid;
    }
    return true;
}

#endif

}  // namespace

#ifdef _WIN32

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
    const std::string file = beside(programFolder);
    return isPlainFile(file) ? isWritable(file) && isPortableFolder(programFolder, user)
                             : isPortableFolder(programFolder, user);
}

}  // namespace

std::string settingsPathToRead(const std::string& programFolder, const SettingsUser& user) {
    if (isPlainFile(beside(programFolder))) return beside(programFolder);
    if (isPortableFolder(programFolder, user)) return {};
    const std::string file = inUserFolder(user);
    return !file.empty() && isPlainFile(file) ? file : std::string();
}
std::string settingsPathToWrite(const std::string& programFolder, const SettingsUser& user) {
    if (besideWritable(programFolder, user)) return beside(programFolder);
    const std::string folder = userSettingsFolder(user);
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(fsPath(folder), ec);
    if (lookupPath(folder) != Lookup::Folder || !isWritable(folder)) return {};
    const std::string file = inUserFolder(user);
    return !isPlainFile(file) || isWritable(file) ? file : std::string();
}

#else

SettingsUser currentSettingsUser() {
    SettingsUser user;
    user.uid = ::geteuid();
    if (const passwd* pw = ::getpwuid(user.uid); pw && pw->pw_dir) user.home = pw->pw_dir;
    return user;
}

bool isPortableFolder(const std::string& programFolder, const SettingsUser& user) {
    if (!isPlainFile(fstrAddBackslash(programFolder) + kPortableMarker)) return false;
    if (!ownWritable(programFolder, Kind::Folder, user)) return false;
    const std::string file = beside(programFolder);
    return lookupPath(file) == Lookup::Missing || ownWritable(file, Kind::File, user);
}

std::string userSettingsFolder(const SettingsUser& user) {
    std::string base;
    if (std::string xdg = environmentText("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/') base = xdg;
    else if (std::string home = environmentText("HOME"); !home.empty()) base = home + "/.config";
    if (!base.empty() && belongsTo(base + "/howa", user)) return base + "/howa";
    if (user.home.empty() || user.home[0] != '/') return {};
    const std::string own = user.home + "/.config/howa";
    return own != base + "/howa" && belongsTo(own, user) ? own : std::string();
}

std::string settingsPathToRead(const std::string& programFolder, const SettingsUser& user) {
    if (isPortableFolder(programFolder, user))
        return isPlainFile(beside(programFolder)) ? beside(programFolder) : std::string();
    const std::string folder = userSettingsFolder(user);
    if (folder.empty()) return {};
    const std::string file = folder + "/" + kSettingsFileName;
    return isPlainFile(file) ? file : std::string();
}

std::string settingsPathToWrite(const std::string& programFolder, const SettingsUser& user) {
    if (isPortableFolder(programFolder, user)) return beside(programFolder);
    const std::string folder = userSettingsFolder(user);
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ownWritable(folder, Kind::Folder, user)) return {};
    const std::string file = folder + "/" + kSettingsFileName;
    return lookupPath(file) == Lookup::Missing || ownWritable(file, Kind::File, user) ? file : std::string();
}

#endif

std::string settingsPathToRead(const std::string& programFolder) {
    return settingsPathToRead(programFolder, currentSettingsUser());
}
std::string settingsPathToWrite(const std::string& programFolder) {
    return settingsPathToWrite(programFolder, currentSettingsUser());
}

}  // namespace howa
