#include "own_file.h"

#include <fstream>

#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/cleanup.h"
#endif

namespace howa {

#ifdef _WIN32

// Windows has no links a user plants this way; the file beside the program
// or in %APPDATA% is read and replaced as any other.
std::optional<std::string> readOwnFile(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool replaceOwnFile(const std::string& path, const std::string& bytes) {
    try {
        AtomicOutput out(path);
        out.write(bytes.data(), bytes.size());
        out.commit();
    } catch (const HowaError&) {
        return false;
    }
    return true;
}

#else

namespace {

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// The file's folder, opened without following a link in its place, and only
// when it is this user's and no one else may add or swap entries in it.
int openOwnFolder(const std::string& path) {
    const std::string folder = fstrRemoveFileSpec(path);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string partialName(const std::string& name) {
    static std::mt19937_64 gen(std::random_device{}() ^ static_cast<uint64_t>(::getpid()) << 32);
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s = std::string(kPartialPrefix) + name + "-";
    for (int i = 0; i < 8; ++i) s += kChars[gen() % (sizeof kChars - 1)];
    return s;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

std::optional<std::string> readOwnFile(const std::string& path) {
    Fd folder(openOwnFolder(path));
    if (folder.fd < 0) return std::nullopt;
    // Not blocking: a FIFO put in its place must not hang the start.
    const std::string name = fstrStripPath(path);
    Fd file(::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) return std::nullopt;
    struct stat st {};
    // A second name (a hard link) may have been made to a file of the user's
    // elsewhere; only a file with this one name is theirs for this purpose.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
        return std::nullopt;
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t r = ::read(file.fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;
        bytes.append(buf, static_cast<size_t>(r));
    }
    return bytes;
}

bool replaceOwnFile(const std::string& path, const std::string& bytes) {
    const std::string name = fstrStripPath(path);
    if (name.empty()) return false;
    Fd folder(openOwnFolder(path));
    if (folder.fd < 0) return false;
    struct stat old {};
    const bool had = ::fstatat(folder.fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // A link, a folder or another user's file at the name stays as it is; so
    // does a read-only file, as the plain overwrite would refuse it.
    if (had && (!S_ISREG(old.st_mode) || old.st_uid != ::geteuid() || !(old.st_mode & S_IWUSR))) return false;
    if (!had && errno != ENOENT) return false;

    std::string partial;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        partial = partialName(name);
        // 0600 less the umask, as the kernel applies it.
        fd = ::openat(folder.fd, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const std::string folderText = fstrRemoveFileSpec(path);
    const std::string partialPath = folderText.empty() ? partial : fstrAddBackslash(folderText) + partial;
    const int slot = noteCleanup(partialPath, false);
    Fd out(fd);
    auto fail = [&] {
        ::unlinkat(folder.fd, partial.c_str(), 0);
        forgetCleanup(slot);
        return false;
    };
    struct stat made {};
    if (!writeAll(out.fd, bytes) || ::fstat(out.fd, &made) != 0) return fail();
    if (had) {
        const mode_t narrowed = made.st_mode & old.st_mode & 07777;
        if (narrowed != (made.st_mode & 07777) && ::fchmod(out.fd, narrowed) != 0) return fail();
    }
    if (::fsync(out.fd) != 0 && errno != EINVAL) return fail();
    if (::close(out.fd) != 0) {
        out.fd = -1;
        return fail();
    }
    out.fd = -1;
    if (::renameat(folder.fd, partial.c_str(), folder.fd, name.c_str()) != 0) return fail();
    forgetCleanup(slot);
    (void)::fsync(folder.fd);
    return true;
}

#endif

}  // namespace howa
