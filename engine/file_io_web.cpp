// Files in a browser page (WebAssembly through emscripten): inputs and the
// run's temporary folder are emscripten's in-memory and mounted file systems,
// reached with the POSIX calls it emulates; an output whose folder the host
// page took over streams out to the page block by block (Module.outputSink),
// so a large result never sits whole in the module's memory. A file the
// page's reader takes (Module.inputReader) is read through it instead, the
// module suspended while the browser reads. Single-threaded: no other
// process shares these folders.
#include "file_io.h"
#include "file_facts_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <fcntl.h>
#include <random>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "cleanup.h"
#include "errors.h"
#include "paths.h"

// The page's sink: open answers a handle (>= 0) when it takes outputs of the
// path's folder, -1 when the output stays a file here.
EM_JS(int, howa_sink_open, (const char* path, int length), {
    const sink = Module["outputSink"];
    if (!sink) return -1;
    return sink.open(UTF8ToString(path, length));
});
EM_JS(int, howa_sink_write, (int handle, const void* data, size_t n), {
    return Module["outputSink"].write(handle, HEAPU8.subarray(data, data + n)) ? 0 : -1;
});
EM_JS(int, howa_sink_commit, (int handle), { return Module["outputSink"].commit(handle) ? 0 : -1; });
EM_JS(void, howa_sink_discard, (int handle), { Module["outputSink"].discard(handle); });

// The page's reader: open answers a handle (>= 0) when it reads the file
// itself, -1 when the file is read here. A read fills n bytes at offset and
// answers how many it gave, -1 when the browser could not read the file, -2
// when the file is gone; the module waits for it suspended (the page wraps
// this import to suspend), so it is only called under the page's entry points.
EM_JS(int, howa_source_open, (const char* path, int length), {
    const reader = Module["inputReader"];
    if (!reader) return -1;
    return reader.open(UTF8ToString(path, length));
});
EM_JS(int, howa_source_read, (int handle, void* to, size_t n, double offset), {
    return Module["inputReader"].read(handle, n, offset).then((bytes) => {
        HEAPU8.set(bytes, to);
        return bytes.length;
    }, (e) => (e && e.name === "NotFoundError" ? -2 : -1));
});

namespace howa {

namespace {

// Sink handles are kept apart from descriptors by this offset.
constexpr intptr_t kSinkBase = intptr_t{1} << 30;

bool isSink(intptr_t fd) { return fd >= kSinkBase; }

std::string randomSuffix() {
    static std::mt19937_64 gen(std::random_device{}());
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(8, 'x');
    for (char& c : s) c = kChars[gen() % (sizeof kChars - 1)];
    return s;
}

// A read of a chosen file crosses to the browser each time (the page's
// reader, or WORKERFS through FileReaderSync where the browser cannot
// suspend the module), which costs far more than the bytes: inputs are read
// in large windows and served from them. Keyed by descriptor. The
// windows lie on multiples of their size, so each part of the file is
// fetched once while the reads move forward: three of them, because the
// decoder looks up to four blocks (4 MiB) ahead for its block ends while it
// reads the blocks before them. Larger windows read no faster here, and
// each read leaves a buffer of its size for the browser to collect: with
// 8 MiB windows the tab grew by twice as much while it restored.
constexpr int64_t kReadWindow = 4 << 20;
constexpr int kWindows = 3;
struct Window {
    std::vector<uint8_t> bytes;
    int64_t at = -1;     // file offset of bytes[0], a multiple of kReadWindow
    uint64_t used = 0;   // when it was last read from
};
struct ReadWindow {
    Window windows[kWindows];
    uint64_t clock = 0;
    int64_t pos = 0;     // where read() goes on
    int source = -1;     // the page reader's handle, or -1
};
std::unordered_map<intptr_t, ReadWindow>& readWindows() {
    static std::unordered_map<intptr_t, ReadWindow> windows;
    return windows;
}

void forget(int& cleanupSlot) {
    forgetCleanup(cleanupSlot);
    cleanupSlot = -1;
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    fd_ = openPlainFileForReading(path, O_RDONLY, size_);
    readWindows()[fd_].source = howa_source_open(path.data(), static_cast<int>(path.size()));
}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        readWindows().erase(fd_);
        ::close(static_cast<int>(fd_));
    }
}

size_t InputFile::read(void* buffer, size_t n) {
    ReadWindow& w = readWindows()[fd_];
    const size_t got = readAt(buffer, n, w.pos);
    w.pos += static_cast<int64_t>(got);
    return got;
}

size_t InputFile::readAt(void* buffer, size_t n, int64_t offset) {
    ReadWindow& w = readWindows()[fd_];
    auto* p = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < n && offset + static_cast<int64_t>(got) < size_) {
        const int64_t at = offset + static_cast<int64_t>(got);
        const int64_t start = at - at % kReadWindow;
        Window* win = nullptr;
        for (Window& candidate : w.windows)
            if (candidate.at == start) win = &candidate;
        if (!win) {
            // The one read from longest ago gives way.
            win = &w.windows[0];
            for (Window& candidate : w.windows)
                if (candidate.used < win->used) win = &candidate;
            win->at = -1;
            win->bytes.resize(static_cast<size_t>(std::min(kReadWindow, size_ - start)));
            size_t filled = 0;
            if (w.source >= 0) {
                const int r = howa_source_read(w.source, win->bytes.data(), win->bytes.size(),
                                               static_cast<double>(start));
                if (r < 0) {
                    win->bytes.clear();
                    raiseFileError(r == -2 ? ENOENT : EIO, FileOp::Read, path_);
                }
                filled = static_cast<size_t>(r);
            }
            while (w.source < 0 && filled < win->bytes.size()) {
                ssize_t r = ::pread(static_cast<int>(fd_), win->bytes.data() + filled, win->bytes.size() - filled,
                                    static_cast<off_t>(start) + static_cast<off_t>(filled));
                if (r < 0) {
                    win->bytes.clear();
                    raiseFileError(errno, FileOp::Read, path_);
                }
                if (r == 0) break;
                filled += static_cast<size_t>(r);
            }
            win->bytes.resize(filled);
            win->at = start;
        }
        win->used = ++w.clock;
        const auto from = static_cast<size_t>(at - start);
        if (from >= win->bytes.size()) break;  // the file is shorter than it was
        const size_t take = std::min(n - got, win->bytes.size() - from);
        std::memcpy(p + got, win->bytes.data() + from, take);
        got += take;
    }
    return got;
}

void InputFile::seek(int64_t offset) {
    if (offset < 0) raiseFileError(EINVAL, FileOp::Read, path_);
    readWindows()[fd_].pos = offset;
}

intptr_t createPartialFile(const std::string& target, std::string& made) {
    std::string folder = fstrRemoveFileSpec(target);
    std::string base = (folder.empty() ? std::string() : fstrAddBackslash(folder)) + kPartialPrefix;
    std::string name = fstrStripPath(target);
    for (int attempt = 0; attempt < 200; ++attempt) {
        made = base + name + "-" + randomSuffix();
        int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) raiseFileError(errno, FileOp::Write, target);
    }
    raiseFileError(EEXIST, FileOp::Write, target);
}

AtomicOutput::AtomicOutput(const std::string& path, const OutputRules& rules) : path_(path), rules_(rules) {
    const int handle = howa_sink_open(path.data(), static_cast<int>(path.size()));
    if (handle >= 0) {
        fd_ = kSinkBase + handle;
        return;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) raiseFileError(EACCES, FileOp::Write, path);
    fd_ = createPartialFile(path, tempPath_);
    cleanupSlot_ = noteCleanup(tempPath_, false);
}

AtomicOutput::~AtomicOutput() { discard(); }

void AtomicOutput::reserveFor(size_t) {}

void AtomicOutput::write(const void* data, size_t n) {
    if (isSink(fd_)) {
        if (howa_sink_write(static_cast<int>(fd_ - kSinkBase), data, n) != 0) {
            discard();
            raiseFileError(ENOSPC, FileOp::Write, path_);
        }
        written_ += n;
        return;
    }
    const uint64_t at = written_;
    written_ += n;
    writeAt(at, data, n);
}

void AtomicOutput::writeAt(uint64_t offset, const void* data, size_t n) {
    // What went out to the page cannot be written again.
    if (isSink(fd_)) raise(errInvalidProcCall, path_ + ": 書き出したデータは書き直せません。");
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t r = ::pwrite(static_cast<int>(fd_), p, n, static_cast<off_t>(offset));
        if (r < 0) {
            int e = errno;
            discard();
            raiseFileError(e, FileOp::Write, path_);
        }
        p += r;
        offset += static_cast<uint64_t>(r);
        n -= static_cast<size_t>(r);
    }
}

void AtomicOutput::shift(uint64_t, int64_t) {
    raise(errInvalidProcCall, path_ + ": 書き出したデータは動かせません。");
}

void AtomicOutput::commit() {
    if (fd_ < 0) return;
    const intptr_t fd = fd_;
    fd_ = -1;
    if (isSink(fd)) {
        if (howa_sink_commit(static_cast<int>(fd - kSinkBase)) != 0) raiseFileError(ENOSPC, FileOp::Write, path_);
        return;
    }
    ::close(static_cast<int>(fd));
    auto drop = [&] {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        forget(cleanupSlot_);
    };
    if (rules_.mayReplace) {
        if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
            int e = errno;
            drop();
            raiseFileError(e, FileOp::Write, path_);
        }
    } else if (!renameNoReplace(tempPath_, path_)) {
        drop();
        raise(errOutputAppeared, path_ + ": 同名のファイルが途中で作られました。");
    }
    tempPath_.clear();
    forget(cleanupSlot_);
}

void AtomicOutput::discard() {
    if (isSink(fd_)) {
        howa_sink_discard(static_cast<int>(fd_ - kSinkBase));
        fd_ = -1;
        return;
    }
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

// Nothing else writes these folders, so looking first cannot race.
bool renameNoReplace(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) raiseFileError(errno, FileOp::Write, to);
    return true;
}

// Memory and the page's downloads have no disk to wait for.
void syncFolder(const std::string&) {}
void syncFileSystem(const std::string&) {}

std::string makePrivateFolder(const std::string& base) {
    std::string pattern = fstrAddBackslash(base) + "howa-XXXXXX";
    if (!::mkdtemp(pattern.data())) raiseFileError(errno, FileOp::Write, base);
    return fstrAddBackslash(pattern);
}

}  // namespace howa
