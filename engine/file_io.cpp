#include "file_io.h"
#include "file_facts_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>
#include <vector>

#include "cleanup.h"
#include "errors.h"
#include "paths.h"
#include "piece_move.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace howa {

namespace {

mode_t processUmask() {
    static const mode_t mask = [] {
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

std::string randomSuffix() {
    static std::mt19937_64 gen(std::random_device{}() ^ static_cast<uint64_t>(::getpid()) << 32);
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(8, 'x');
    for (char& c : s) c = kChars[gen() % (sizeof kChars - 1)];
    return s;
}

// Reads until n bytes are in or the file ends, calling
// readSome(to, count, done) again after a short read or a signal. The count
// read, or -1 with errno set.
template <typename ReadSome>
ssize_t readFully(void* buffer, size_t n, ReadSome readSome) {
    auto* p = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = readSome(p + got, n - got, got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

void forget(int& cleanupSlot) {
    forgetCleanup(cleanupSlot);
    cleanupSlot = -1;
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    // Not blocking on open: a FIFO or a device must be refused, not waited for.
    const int fd = openPlainFileForReading(path, O_RDONLY | O_BINARY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, size_);
    fd_ = fd;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(static_cast<int>(fd_));
}

size_t InputFile::read(void* buffer, size_t n) {
    const int fd = static_cast<int>(fd_);
    const ssize_t got = readFully(buffer, n, [fd](char* to, size_t k, size_t) { return ::read(fd, to, k); });
    if (got < 0) raiseFileError(errno, FileOp::Read, path_);
    return static_cast<size_t>(got);
}

size_t InputFile::readAt(void* buffer, size_t n, int64_t offset) {
    const int fd = static_cast<int>(fd_);
    const ssize_t got = readFully(buffer, n, [fd, offset](char* to, size_t k, size_t done) {
        return ::pread(fd, to, k, static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
    if (got < 0) raiseFileError(errno, FileOp::Read, path_);
    return static_cast<size_t>(got);
}

void InputFile::seek(int64_t offset) {
    if (::lseek(static_cast<int>(fd_), static_cast<off_t>(offset), SEEK_SET) < 0) raiseFileError(errno, FileOp::Read, path_);
}

intptr_t createPartialFile(const std::string& target, std::string& made) {
    std::string folder = fstrRemoveFileSpec(target);
    std::string base = (folder.empty() ? std::string() : fstrAddBackslash(folder)) + kPartialPrefix;
    std::string name = fstrStripPath(target);
    for (int attempt = 0; attempt < 200; ++attempt) {
        // A name too long for the prefix and suffix still gets a short one.
        made = base + (attempt % 2 == 0 ? name + "-" : std::string()) + randomSuffix();
        int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_BINARY, 0600);
        if (fd >= 0) return fd;
        if (errno == ENAMETOOLONG && attempt % 2 == 0) continue;
        if (errno != EEXIST) raiseFileError(errno, FileOp::Write, target);
    }
    raiseFileError(EEXIST, FileOp::Write, target);
}

AtomicOutput::AtomicOutput(const std::string& path, const OutputRules& rules) : path_(path), rules_(rules) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Replacing by rename would slip past a read-only file or a folder of
        // that name; refuse both as the plain overwrite would.
        if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) raiseFileError(EACCES, FileOp::Write, path);
    }
    fd_ = createPartialFile(path, tempPath_);
    cleanupSlot_ = noteCleanup(tempPath_, false);
}

AtomicOutput::~AtomicOutput() { discard(); }

// A large output gets its disk space claimed in big steps ahead of the
// writes, which makes buffered writes on Linux file systems about a fifth
// cheaper; commit gives back what was not used. Only a hint: failures are
// ignored and the writes report any real shortage. Not in memory (tmpfs):
// there a claim is zeroed pages, 64 MiB of them for an output of 5 MiB.
void AtomicOutput::reserveFor(size_t n) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    constexpr uint64_t kFrom = 4 << 20, kStep = 64 << 20;
    const uint64_t end = written_ + n;
    if (noReserve_ || end < kFrom || end <= reserved_) return;
    if (!claimed_) {
        struct statfs fs {};
        if (::fstatfs(static_cast<int>(fd_), &fs) == 0 && fs.f_type == TMPFS_MAGIC) {
            noReserve_ = true;
            return;
        }
    }
    const uint64_t start = std::max(reserved_, written_);
    // Up to the expected end, and at least over this write.
    const uint64_t stop = expected_ > 0 ? std::min(start + kStep, std::max(expected_, end)) : start + kStep;
    claimed_ = true;  // even a failed claim may have taken some blocks
    if (::fallocate(static_cast<int>(fd_), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(start), static_cast<off_t>(stop - start)) == 0)
        reserved_ = stop;
    else
        noReserve_ = true;  // not supported here, or no room: the writes will tell
#else
    (void)n;
#endif
}

// Every write names its offset, so the end of the data is written_ alone,
// whatever shift() moved.
void AtomicOutput::write(const void* data, size_t n) {
    reserveFor(n);
    const uint64_t at = written_;
    written_ += n;
    writeAt(at, data, n);
}

void AtomicOutput::writeAt(uint64_t offset, const void* data, size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t r = ::pwrite(static_cast<int>(fd_), p, n, static_cast<off_t>(offset));
        if (r < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            discard();
            raiseFileError(e, FileOp::Write, path_);
        }
        p += r;
        offset += static_cast<uint64_t>(r);
        n -= static_cast<size_t>(r);
    }
}

// In place, through a buffer: no new blocks to claim and no old file to
// free, which measured faster than copying into a fresh file, and
// copy_file_range between unaligned offsets measured two to three times
// slower than a buffer on ext4.
void AtomicOutput::shift(uint64_t offset, int64_t delta) {
    if (delta == 0 || offset > written_) return;
    const uint64_t length = written_ - offset;
    const int fd = static_cast<int>(fd_);
    std::vector<char> block(static_cast<size_t>(std::min<uint64_t>(length, kIoBlock)));
    auto move = [&](uint64_t at, size_t n) {
        const ssize_t got = readFully(block.data(), n, [fd, at](char* to, size_t k, size_t done) {
            return ::pread(fd, to, k, static_cast<off_t>(at + done));
        });
        if (got != static_cast<ssize_t>(n)) {
            // What was written is there to read again: a short read is a fault.
            const int e = got < 0 ? errno : EIO;
            discard();
            raiseFileError(e, FileOp::Write, path_);
        }
        writeAt(static_cast<uint64_t>(static_cast<int64_t>(at) + delta), block.data(), n);
    };
    if (delta > 0) reserveFor(static_cast<size_t>(delta));
    movePieces(offset, length, delta, block.size(), move);
    if (delta > 0) {
        written_ += static_cast<uint64_t>(delta);
    } else {
        written_ -= static_cast<uint64_t>(-delta);
        if (::ftruncate(fd, static_cast<off_t>(written_)) != 0) {
            int e = errno;
            discard();
            raiseFileError(e, FileOp::Write, path_);
        }
    }
}

void AtomicOutput::commit() {
    if (fd_ < 0) return;
    int fd = static_cast<int>(fd_);
    fd_ = -1;
    auto fail = [&](int e) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        forget(cleanupSlot_);
        raiseFileError(e, FileOp::Write, path_);
    };
    if (claimed_)
        if (::ftruncate(fd, static_cast<off_t>(written_)) != 0) {
        }  // frees the claimed space past the end; what stays claimed is only space
    // Readable by others only once complete, with the bits it was given. A
    // file system without permission bits (FAT) refuses this; that is no
    // failure of the output.
    const mode_t mode = static_cast<mode_t>(rules_.mode < 0 ? 0666 : rules_.mode & 0777) & ~processUmask();
    if (mode != 0600) (void)::fchmod(fd, mode);
    if (rules_.durable && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        int e = errno;
        ::close(fd);
        fail(e);
    }
    if (::close(fd) != 0) fail(errno);
    if (rules_.mayReplace) {
        if (::rename(tempPath_.c_str(), path_.c_str()) != 0) fail(errno);
    } else {
        bool done = false;
        try {
            done = renameNoReplace(tempPath_, path_);
        } catch (...) {
            ::unlink(tempPath_.c_str());
            tempPath_.clear();
            forget(cleanupSlot_);
            throw;
        }
        if (!done) {
            ::unlink(tempPath_.c_str());
            tempPath_.clear();
            forget(cleanupSlot_);
            raise(errOutputAppeared, path_ + ": 同名のファイルが途中で作られました。");
        }
    }
    tempPath_.clear();
    forget(cleanupSlot_);
    if (rules_.durable) syncFolder(fstrRemoveFileSpec(path_));
}

bool renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) raiseFileError(errno, FileOp::Write, to);
#endif
    // A file system without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) raiseFileError(errno, FileOp::Write, to);
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) raiseFileError(errno, FileOp::Write, folder);
    int r = ::fsync(fd);
    int e = errno;
    ::close(fd);
    if (r != 0 && e != EINVAL) raiseFileError(e, FileOp::Write, folder);
}

void syncFileSystem(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) raiseFileError(errno, FileOp::Write, folder);
#ifdef __linux__
    int r = ::syncfs(fd);
#else
    ::sync();
    int r = 0;
#endif
    int e = errno;
    ::close(fd);
    if (r != 0) raiseFileError(e, FileOp::Write, folder);
}

void AtomicOutput::discard() {
    if (fd_ >= 0) {
        ::close(static_cast<int>(fd_));
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    forget(cleanupSlot_);
}

}  // namespace howa
