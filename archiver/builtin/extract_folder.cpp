#include "extract_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "archiver/archiver.h"
#include "write_behind.h"

namespace howa::builtin {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isLink(int dirFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// A folder that neither the user nor root owns is another user's, who
// could replace what is written there.
int32_t checkOwner(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 1;
    return st.st_uid == ::geteuid() || st.st_uid == 0 ? 0 : kUnsafeEntryResult;
}

// A link at the destination that the user (or root) made is the user's own
// path; its text is read from the very link whose owner was checked.
int32_t followOwnLink(int parentFd, const std::string& name, int& fd) {
    int link = ::openat(parentFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) return 1;
    struct stat st {};
    if (::fstat(link, &st) != 0 || !S_ISLNK(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != 0)) {
        ::close(link);
        return kUnsafeEntryResult;
    }
    std::vector<char> target(4096);
    ssize_t n = ::readlinkat(link, "", target.data(), target.size() - 1);
    ::close(link);
    if (n <= 0) return 1;
    target[static_cast<size_t>(n)] = '\0';
    fd = ::openat(parentFd, target.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 1 : 0;
}

// Where O_TMPFILE works, /proc/self/fd names the open file for linkat.
bool anonymousFilesUsable() {
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

// A kept file at name (looked at once more just before it would be replaced:
// it may have appeared since the check of all names).
bool keptAt(ExtractionRules* rules, int dirFd, const std::string& name) {
    struct stat st {};
    return rules && ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           rules->clashes(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

// make(name) creates the new thing under name. Where something is in the
// way, it is made under a partial name and renamed over it, unless it is kept.
int32_t replaceVia(int dirFd, const std::string& name, ExtractionRules* rules,
                   const std::function<int(const std::string&)>& make) {
    if (make(name) == 0) return 0;
    if (errno != EEXIST) return 1;
    if (keptAt(rules, dirFd, name)) return kKeptFileResult;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = partialName();
        if (make(temp) != 0) {
            if (errno == EEXIST) continue;
            return 1;
        }
        if (::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0) return 0;
        ::unlinkat(dirFd, temp.c_str(), 0);
        return 1;
    }
    return 1;
}

}  // namespace

std::string partialName() {
    static std::atomic<unsigned> counter{0};
    return ".howa-part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

ExtractFolder::~ExtractFolder() {
    closeBelow();
    if (root_ >= 0) ::close(root_);
}

void ExtractFolder::closeBelow() {
    for (auto& [rel, fd] : open_) ::close(fd);
    open_.clear();
}

int32_t ExtractFolder::open(const std::string& dest) {
    namespace fs = std::filesystem;
    std::string path = dest;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    fs::path p(path.empty() ? "." : path);
    std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") {
        root_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return root_ < 0 ? 1 : checkOwner(root_);
    }
    fs::path parent = p.parent_path();
    if (parent.empty()) parent = ".";
    std::error_code ec;
    fs::create_directories(parent, ec);
    int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return 1;
    // Whoever owns the folder holding the destination can put another
    // folder in its place.
    if (int32_t r = checkOwner(parentFd); r != 0) {
        ::close(parentFd);
        return r;
    }
    root_ = ::openat(parentFd, name.c_str(), kFolderFlags);
    if (root_ < 0 && errno == ENOENT && (::mkdirat(parentFd, name.c_str(), 0777) == 0 || errno == EEXIST))
        root_ = ::openat(parentFd, name.c_str(), kFolderFlags);
    int32_t result = 0;
    if (root_ < 0) result = isLink(parentFd, name) ? followOwnLink(parentFd, name, root_) : 1;
    ::close(parentFd);
    return result == 0 ? checkOwner(root_) : result;
}

int32_t ExtractFolder::folder(const std::string& rel, int& fd, mode_t mode) {
    if (rel.empty()) {
        fd = root_;
        return root_ < 0 ? 1 : 0;
    }
    return openBelow(rel, fd, mode);
}

void ExtractFolder::trim() {
    if (open_.size() >= room_) closeBelow();
}

int32_t ExtractFolder::openBelow(const std::string& rel, int& fd, mode_t mode, bool make) {
    if (root_ < 0) return 1;
    if (auto it = open_.find(rel); it != open_.end()) {
        fd = it->second;
        return 0;
    }
    // From the deepest folder on the way that is open already, one part at
    // a time: a folder on the way that finds no room is closed once its
    // child is open, so that any depth takes two handles at most.
    int parent = root_;
    size_t start = 0;
    for (size_t cut = rel.rfind('/'); cut != std::string::npos && cut > 0; cut = rel.rfind('/', cut - 1)) {
        if (auto it = open_.find(rel.substr(0, cut)); it != open_.end()) {
            parent = it->second;
            start = cut + 1;
            break;
        }
    }
    int passing = -1;  // parent, when it is a folder on the way left out of the cache
    const auto leave = [&](int32_t result) {
        if (passing >= 0) ::close(passing);
        return result;
    };
    for (;;) {
        const size_t cut = rel.find('/', start);
        const bool last = cut == std::string::npos;
        const std::string name = rel.substr(start, last ? std::string::npos : cut - start);
        int child = ::openat(parent, name.c_str(), kFolderFlags);
        if (child < 0 && errno == ENOENT && !make) return leave(kMissing);
        if (child < 0 && errno == ENOENT &&
            (::mkdirat(parent, name.c_str(), last ? mode : 0777) == 0 || errno == EEXIST))
            child = ::openat(parent, name.c_str(), kFolderFlags);
        if (child < 0) return leave(isLink(parent, name) ? kUnsafeEntryResult : 1);
        if (int32_t r = checkOwner(child); r != 0) {
            ::close(child);
            return leave(r);
        }
        leave(0);
        passing = -1;
        if (last) {
            open_.emplace(rel, child);
            fd = child;
            return 0;
        }
        if (open_.size() < room_)
            open_.emplace(rel.substr(0, cut), child);
        else
            passing = child;
        parent = child;
        start = cut + 1;
    }
}

int32_t ExtractFolder::checkKept(const std::string& rel) {
    if (rel.empty()) return 0;
    int dir = root_;
    const size_t cut = rel.rfind('/');
    if (cut != std::string::npos) {
        int32_t r = openBelow(rel.substr(0, cut), dir, 0777, false);
        // A folder missing (or not a folder) holds no kept file; a link on
        // the way is refused now, as writing would refuse it later.
        if (r != 0) return r == kUnsafeEntryResult ? r : 0;
    }
    return keptAt(rules_, dir, cut == std::string::npos ? rel : rel.substr(cut + 1)) ? kKeptFileResult : 0;
}

int32_t ExtractFolder::parentOf(const std::string& rel, int& fd, std::string& name) {
    size_t cut = rel.rfind('/');
    name = cut == std::string::npos ? rel : rel.substr(cut + 1);
    if (cut == std::string::npos) {
        fd = root_;
        return root_ < 0 ? 1 : 0;
    }
    return openBelow(rel.substr(0, cut), fd, 0777);
}


int32_t ExtractFolder::placeSymlink(int dirFd, const std::string& name, const std::string& target) {
    return replaceVia(dirFd, name, rules_,
                      [&](const std::string& n) { return ::symlinkat(target.c_str(), dirFd, n.c_str()); });
}

int32_t ExtractFolder::placeHardLink(int fromDir, const std::string& fromName, int dirFd, const std::string& name) {
    struct stat from {}, there {};
    // Already the same file (extracted again): renaming a link onto itself
    // would leave the partial name behind.
    if (::fstatat(fromDir, fromName.c_str(), &from, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstatat(dirFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && from.st_dev == there.st_dev &&
        from.st_ino == there.st_ino)
        return 0;
    return replaceVia(dirFd, name, rules_, [&](const std::string& n) {
        return ::linkat(fromDir, fromName.c_str(), dirFd, n.c_str(), 0);
    });
}

NewFile::~NewFile() {
    // Nothing queued may reach the handle once closed (or another file given its number).
    if (later_ && fd_ >= 0) later_->drain();
    if (fd_ >= 0) ::close(fd_);
    if (!partial_.empty()) ::unlinkat(dir_, partial_.c_str(), 0);
}

int32_t NewFile::create(mode_t mode, bool namelessOnly) {
#ifdef O_TMPFILE
    if (anonymousFilesUsable()) {
        // Readable too: a copy may have to be taken of it (see copyInto).
        fd_ = ::openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd_ >= 0) return 0;
    }
#endif
    if (namelessOnly) return 1;
    // A file system without nameless files: a partial name nobody else uses.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = partialName();
        fd_ = ::openat(dir_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            partial_ = temp;
            return 0;
        }
        if (errno != EEXIST) return 1;
    }
    return 1;
}

bool NewFile::write(const void* data, size_t size, off_t at) {
    if (later_) {
        end_ = std::max(end_, at + static_cast<off_t>(size));
        return later_->write(fd_, data, size, at);
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::pwrite(fd_, p, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    end_ = std::max(end_, at);
    return true;
}

bool NewFile::finish(off_t size, const struct timespec times[2]) {
    if (later_) return later_->finish(fd_, end_ < size ? size : -1, times);
    if (end_ < size && ::ftruncate(fd_, size) != 0) return false;
    ::futimens(fd_, times);
    return true;
}

int32_t NewFile::commit(const std::string& name) {
    if (partial_.empty()) return commit(dir_, name);
    if (::close(fd_) != 0) {
        fd_ = -1;
        return 1;
    }
    fd_ = -1;
    if (keptAt(rules_, dir_, name)) return kKeptFileResult;  // the destructor removes the partial file
    if (::renameat(dir_, partial_.c_str(), dir_, name.c_str()) != 0) return 1;
    partial_.clear();
    return 0;
}

int32_t NewFile::commit(int dirFd, const std::string& name) {
    if (!partial_.empty() || fd_ < 0) return 1;
    if (later_ && !later_->drain()) return 1;
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    bool otherFileSystem = false;
    int32_t r = replaceVia(dirFd, name, rules_, [&](const std::string& n) {
        int done = ::linkat(AT_FDCWD, self.c_str(), dirFd, n.c_str(), AT_SYMLINK_FOLLOW);
        if (done != 0 && errno == EXDEV) otherFileSystem = true;
        return done;
    });
    if (otherFileSystem) r = copyInto(dirFd, name);
    ::close(fd_);
    fd_ = -1;
    return r;
}

int32_t NewFile::copyInto(int dirFd, const std::string& name) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 1;
    NewFile copy(dirFd, rules_);
    if (int32_t r = copy.create(st.st_mode & 07777); r != 0) return r;
    std::vector<char> buf(128 << 10);
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd_, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        if (n == 0) break;
        if (!copy.write(buf.data(), static_cast<size_t>(n), at)) return 1;
        at += n;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!copy.finish(st.st_size, times)) return 1;
    return copy.commit(name);
}

}  // namespace howa::builtin
