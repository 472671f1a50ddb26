// Where Setting.ini lives on Linux and other POSIX systems: beside the
// program in a portable folder of the user's, else in the user's
// configuration folder, each checked for being theirs alone.
#include "settings_location.h"

#include <cerrno>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/file_io.h"
#include "engine/paths.h"

namespace howa {
namespace {

enum class Kind { File, Folder };

// Writable for this user in fact: owned by them with the owner's write bit
// on a file system mounted for writing, and no link in its place (a link is
// looked at, never followed). access(W_OK) alone says yes to root
// everywhere, even in /usr/bin. A folder others may write is no place for
// the file either: they could swap it.
bool ownWritable(const std::string& path, Kind kind, const SettingsUser& user) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (kind == Kind::Folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != user.uid || !(st.st_mode & S_IWUSR)) return false;
    if (kind == Kind::Folder && (st.st_mode & S_IWOTH)) return false;
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return false;
    // For the process's own user, access() also sees ACLs and the like.
    return user.uid != ::geteuid() || ::access(path.c_str(), W_OK) == 0;
}

// What is at a path, looked at without following a link there.
enum class Seen { Missing, Mine, NotMine };

// The settings folder and file themselves are never links: one there is
// not the user's, whatever it points to; nor is a folder anyone may write. The folder above them may be a
// link (a configuration kept elsewhere) when the link and what it names
// are both the user's.
Seen seen(const std::string& path, const SettingsUser& user, bool linkAllowed) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Seen::Missing : Seen::NotMine;
    if (S_ISLNK(st.st_mode)) {
        if (!linkAllowed || st.st_uid != user.uid) return Seen::NotMine;
        if (::stat(path.c_str(), &st) != 0) return Seen::NotMine;
    }
    // A folder anyone may write lets them swap what is in it.
    if (S_ISDIR(st.st_mode) && (st.st_mode & S_IWOTH)) return Seen::NotMine;
    return st.st_uid == user.uid ? Seen::Mine : Seen::NotMine;
}

// The file and its folder, where they exist, are the user's and no links;
// so is the folder above them, or while that is missing yet, the nearest
// folder above it that exists: no one else can swap a folder on the way
// between the check and the write.
bool belongsTo(const std::string& folder, const SettingsUser& user) {
    for (const std::string& p : {folder + "/" + kSettingsFileName, folder})
        if (seen(p, user, false) == Seen::NotMine) return false;
    for (std::filesystem::path p = std::filesystem::path(folder).parent_path();; p = p.parent_path()) {
        const Seen s = seen(utf8Path(p), user, true);
        if (s != Seen::Missing) return s == Seen::Mine;
        if (p == p.parent_path()) return false;
    }
}

// A plain file of the user's at the path, not a link.
bool ownPlainFile(const std::string& path, const SettingsUser& user) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user.uid;
}

// Makes the folder and those above it that are missing, each 0700: the
// settings are the user's alone.
void makeFolders(const std::string& folder) {
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (!step.empty()) ::mkdir(step.c_str(), 0700);
        if (at == std::string::npos) break;
    }
}

}  // namespace

SettingsUser currentSettingsUser() {
    SettingsUser user;
    user.uid = ::geteuid();
    if (const passwd* pw = ::getpwuid(user.uid); pw && pw->pw_dir) user.home = pw->pw_dir;
    return user;
}

bool isPortableFolder(const std::string& programFolder, const SettingsUser& user) {
    if (!ownPlainFile(fstrAddBackslash(programFolder) + kPortableMarker, user)) return false;
    if (!ownWritable(programFolder, Kind::Folder, user)) return false;
    const std::string file = settingsFileBeside(programFolder);
    return seen(file, user, false) == Seen::Missing || ownWritable(file, Kind::File, user);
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
    if (isPortableFolder(programFolder, user)) {
        const std::string file = settingsFileBeside(programFolder);
        return ownPlainFile(file, user) ? file : std::string();
    }
    const std::string folder = userSettingsFolder(user);
    if (folder.empty()) return {};
    const std::string file = folder + "/" + kSettingsFileName;
    return ownPlainFile(file, user) ? file : std::string();
}

std::string settingsPathToWrite(const std::string& programFolder, const SettingsUser& user) {
    if (isPortableFolder(programFolder, user)) return settingsFileBeside(programFolder);
    const std::string folder = userSettingsFolder(user);
    if (folder.empty()) return {};
    makeFolders(folder);
    if (!ownWritable(folder, Kind::Folder, user)) return {};
    const std::string file = folder + "/" + kSettingsFileName;
    return seen(file, user, false) == Seen::Missing || ownWritable(file, Kind::File, user) ? file : std::string();
}

}  // namespace howa
