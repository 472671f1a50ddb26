// What the file system says of a path, the same on Linux and in the page
// (emscripten's file systems answer the same POSIX calls).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "errors.h"
#include "file_facts_posix.h"
#include "file_io.h"

namespace howa {

// Type and size come from the open descriptor, not the path, so they describe the very file that
// will be read even if the name changes meanwhile. On success the caller must close the
// descriptor; size is set only then.
int openPlainFileForReading(const std::string& path, int flags, int64_t& size) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) raiseFileError(errno, FileOp::Read, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close() may overwrite errno.
        int e = errno;
        ::close(fd);
        raiseFileError(e, FileOp::Read, path);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        raiseFileError(EISDIR, FileOp::Read, path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        raise(errNotPlainFile, path + ": 通常のファイルではありません。");
    }
    size = static_cast<int64_t>(st.st_size);
    return fd;
}

FileIdentity fileIdentity(const std::string& path) {
    struct stat st {};
    // The default identity is not valid and compares unequal even to another such one, so
    // sameFile() is false for two missing paths.
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
}

int permissionBits(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    // Drops the file type and the setuid, setgid and sticky bits: 0100644 becomes 0644.
    return static_cast<int>(st.st_mode & 0777);
}

Lookup lookupPath(const std::string& path) {
    struct stat st {};
    // Every stat failure ends here, including a dangling link or a folder that may not be
    // searched.
    if (::stat(path.c_str(), &st) != 0) return Lookup::Missing;
    if (S_ISREG(st.st_mode)) return Lookup::File;
    if (S_ISDIR(st.st_mode)) return Lookup::Folder;
    return Lookup::Other;
}

bool isPlainFile(const std::string& path) { return lookupPath(path) == Lookup::File; }

bool isLinkEntry(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// access() judges by the real user ID, not the effective one.
bool isWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

int64_t fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) raiseFileError(errno, FileOp::Read, path);
    return static_cast<int64_t>(st.st_size);
}

std::string environmentText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

void deleteFile(const std::string& path) {
    // Removes a symbolic link itself, not its target.
    if (::unlink(path.c_str()) != 0) raiseFileError(errno, FileOp::Delete, path);
}

}  // namespace howa
