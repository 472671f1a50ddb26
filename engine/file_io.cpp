#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "paths.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace howa {

InputFile::InputFile(const std::string& path) : path_(path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC);
    if (fd < 0) raiseFileError(errno, FileOp::Read, path);
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        raiseFileError(e, FileOp::Read, path);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        raiseFileError(EISDIR, FileOp::Read, path);
    }
    size_ = static_cast<int64_t>(st.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(static_cast<int>(fd_));
}

size_t InputFile::read(void* buffer, size_t n) {
    auto* p = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(static_cast<int>(fd_), p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            raiseFileError(errno, FileOp::Read, path_);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

size_t InputFile::readAt(void* buffer, size_t n, int64_t offset) {
    auto* p = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(static_cast<int>(fd_), p + got, n - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            raiseFileError(errno, FileOp::Read, path_);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

void InputFile::seek(int64_t offset) {
    if (::lseek(static_cast<int>(fd_), static_cast<off_t>(offset), SEEK_SET) < 0) raiseFileError(errno, FileOp::Read, path_);
}

AtomicOutput::AtomicOutput(const std::string& path) : path_(path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Replacing by rename would slip past a read-only file or a folder of
        // that name; refuse both as the plain overwrite would.
        if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) raiseFileError(EACCES, FileOp::Write, path);
    }
    std::string folder = fstrRemoveFileSpec(path);
    std::string name = fstrStripPath(path);
    std::string pattern = (folder.empty() ? std::string() : fstrAddBackslash(folder)) + "." + name + ".howa-XXXXXX";
    std::string buf = pattern;
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        // A name too long for the temporary suffix still gets a short one.
        if (errno == ENAMETOOLONG) {
            buf = (folder.empty() ? std::string() : fstrAddBackslash(folder)) + ".howa-XXXXXX";
            fd = ::mkstemp(buf.data());
        }
        if (fd < 0) raiseFileError(errno, FileOp::Write, path);
    }
    fd_ = fd;
    tempPath_ = buf;
    // mkstemp makes 0600; a converted file gets the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

AtomicOutput::~AtomicOutput() { discard(); }

// A large output gets its disk space claimed in big steps ahead of the
// writes, which makes buffered writes on Linux file systems about a fifth
// cheaper; commit gives back what was not used. Only a hint: failures are
// ignored and the writes report any real shortage.
void AtomicOutput::reserveFor(size_t n) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    constexpr uint64_t kFrom = 4 << 20, kStep = 64 << 20;
    const uint64_t end = written_ + n;
    if (noReserve_ || end < kFrom || end <= reserved_) return;
    const uint64_t start = std::max(reserved_, written_);
    claimed_ = true;  // even a failed claim may have taken some blocks
    if (::fallocate(static_cast<int>(fd_), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(start), static_cast<off_t>(kStep)) == 0)
        reserved_ = start + kStep;
    else
        noReserve_ = true;  // not supported here, or no room: the writes will tell
#else
    (void)n;
#endif
}

void AtomicOutput::write(const void* data, size_t n) {
    reserveFor(n);
    written_ += n;
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t r = ::write(static_cast<int>(fd_), p, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            discard();
            raiseFileError(e, FileOp::Write, path_);
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
}

void AtomicOutput::commit() {
    if (fd_ < 0) return;
    int fd = static_cast<int>(fd_);
    fd_ = -1;
    if (claimed_)
        (void)::ftruncate(fd, static_cast<off_t>(written_));  // frees the claimed space past the end
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        raiseFileError(e, FileOp::Write, path_);
    }
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        int e = errno;
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        raiseFileError(e, FileOp::Write, path_);
    }
    tempPath_.clear();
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
}

Lookup lookupPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Lookup::Missing;
    if (S_ISREG(st.st_mode)) return Lookup::File;
    if (S_ISDIR(st.st_mode)) return Lookup::Folder;
    return Lookup::Other;
}

bool isPlainFile(const std::string& path) { return lookupPath(path) == Lookup::File; }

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
    if (::unlink(path.c_str()) != 0) raiseFileError(errno, FileOp::Delete, path);
}

}  // namespace howa
