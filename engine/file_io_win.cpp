// Windows form of file_io.cpp: UTF-8 paths become wide paths for the
// wide-character file functions, so every name the program can hold reaches
// the file system unchanged.
#include "file_io.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "errors.h"
#include "paths.h"
#include "piece_move.h"

namespace howa {
namespace {

// UTF-8 to UTF-16; text that is no valid UTF-8 cannot name a file.
std::wstring widePath(const std::string& path, FileOp op) {
    // The conversion call fails on a length of zero, so an empty path is answered first and comes
    // back as an empty name rather than as an error.
    if (path.empty()) return {};
    // Called without a buffer, this only measures. The length is passed in, so no terminator is
    // counted: "é.txt" has 6 bytes and gives n = 5. MB_ERR_INVALID_CHARS makes malformed text fail
    // here; without it, replacement characters would quietly name a different file.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0) raiseWindowsFileError(ERROR_INVALID_NAME, op, path);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), w.data(), n);
    return w;
}

// Length -1 means zero-terminated, so n counts the terminator: "ab" gives n = 3 and a string of 2,
// and empty or failing text gives n <= 1. The second call writes all n bytes, its last zero
// landing on the string's own terminator.
std::string utf8Of(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
    return s;
}

// The -1 that marks a closed fd_ has the same bits as INVALID_HANDLE_VALUE.
HANDLE handleOf(intptr_t fd) { return reinterpret_cast<HANDLE>(fd); }

// Takes the thread's last error as it stands, so it must come directly after the failed call.
// Where a handle has to be closed first, callers save the code and raise it themselves.
[[noreturn]] void raiseLast(FileOp op, const std::string& path) { raiseWindowsFileError(GetLastError(), op, path); }

// Six characters from 36, about 2.2 billion names. The sizeof counts the literal's closing zero,
// hence the - 1, which keeps the index within 0 to 35.
std::string randomSuffix() {
    static std::mt19937 gen(std::random_device{}() ^ GetCurrentProcessId());
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(6, 'x');
    for (char& c : s) c = kChars[gen() % (sizeof kChars - 1)];
    return s;
}

// A new file of a fresh name from the prefix; INVALID_HANDLE_VALUE with the
// error left in GetLastError when the folder does not take it.
HANDLE createTemp(const std::string& prefix, std::string& made) {
    // CREATE_NEW tests for the name and makes the file in one step, so two programs cannot both
    // get the same name. Share mode 0 then keeps others from opening the file, or deleting it,
    // until the handle is closed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = prefix + randomSuffix();
        std::wstring w = widePath(made, FileOp::Write);
        // Read too: an output may move its own bytes (AtomicOutput::shift).
        HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        DWORD e = GetLastError();
        // Only a taken name is worth another try; a missing folder or denied access would fail the
        // same way with the next suffix.
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
            SetLastError(e);
            return INVALID_HANDLE_VALUE;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// The sharing flags let other programs go on writing, renaming or deleting the file while it is
// read. A constructor that throws runs no destructor, so each failure after the open closes h
// itself, and fd_ takes the handle only once all checks have passed.
InputFile::InputFile(const std::string& path) : path_(path) {
    std::wstring w = widePath(path, FileOp::Read);
    // A folder cannot be opened this way and fails as access denied.
    HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) raiseLast(FileOp::Read, path);
    // A console, pipe or other device is no file to convert.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        raise(errNotPlainFile, path + ": 通常のファイルではありません。");
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        // Saved first, since CloseHandle may change the last error.
        DWORD e = GetLastError();
        CloseHandle(h);
        raiseWindowsFileError(e, FileOp::Read, path);
    }
    fd_ = reinterpret_cast<intptr_t>(h);
    // The size at the time of opening. A file that grows later does not update it, and readAt does
    // not stop at it.
    size_ = size.QuadPart;
}

InputFile::~InputFile() {
    if (fd_ != -1) CloseHandle(handleOf(fd_));
}

// Every read names its offset, so the handle's own position never matters:
// readAt from several threads and read() cannot disturb each other.
size_t InputFile::readAt(void* buffer, size_t n, int64_t offset) {
    auto* p = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < n) {
        // ReadFile counts in 32 bits, so a request goes in pieces of at most 1 GiB: 5 GiB takes
        // five full reads.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - got, 1u << 30));
        OVERLAPPED at{};
        // The 64-bit offset is split into two halves: 5 GiB is 0x140000000, so OffsetHigh is 1 and
        // Offset 0x40000000.
        const uint64_t from = static_cast<uint64_t>(offset) + got;
        at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD r = 0;
        if (!ReadFile(handleOf(fd_), p + got, chunk, &r, &at)) {
            // A read with an explicit offset at or past the end fails with this code instead of
            // giving zero bytes. Both end the loop, and the caller sees the end as a count below
            // n.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            raiseLast(FileOp::Read, path_);
        }
        if (r == 0) break;
        got += r;
    }
    return got;
}

size_t InputFile::read(void* buffer, size_t n) {
    size_t got = readAt(buffer, n, pos_);
    // Advances by what was really read, so at the end of the file the position stays and further
    // calls return 0.
    pos_ += static_cast<int64_t>(got);
    return got;
}

// Nothing is checked here; a position past the end shows only as a next read of 0 bytes.
void InputFile::seek(int64_t offset) { pos_ = offset; }

intptr_t createPartialFile(const std::string& target, std::string& made) {
    // The partial file goes into the target's own folder because commit moves it without
    // MOVEFILE_COPY_ALLOWED, and such a move cannot cross volumes.
    std::string folder = fstrRemoveFileSpec(target);
    std::string base = (folder.empty() ? std::string() : fstrAddBackslash(folder)) + kPartialPrefix;
    HANDLE h = createTemp(base + fstrStripPath(target) + "-", made);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        // A name too long for the prefix and suffix still gets a short one.
        if (e == ERROR_FILENAME_EXCED_RANGE || e == ERROR_INVALID_NAME) h = createTemp(base, made);
        if (h == INVALID_HANDLE_VALUE) raiseLast(FileOp::Write, target);
    }
    return reinterpret_cast<intptr_t>(h);
}

// All output goes to the partial file, and the file at path stays untouched until commit moves the
// finished one over it. A name not found passes the check below, and creating the partial file
// then shows whether the folder takes it.
AtomicOutput::AtomicOutput(const std::string& path, const OutputRules& rules) : path_(path), rules_(rules) {
    DWORD attrs = GetFileAttributesW(widePath(path, FileOp::Write).c_str());
    // MoveFileEx would replace a read-only file; refuse it and a folder of the
    // name as the plain overwrite would.
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        raiseWindowsFileError(ERROR_ACCESS_DENIED, FileOp::Write, path);
    fd_ = createPartialFile(path, tempPath_);
}

// After a finished commit fd_ is -1 and tempPath_ empty, so this does nothing; in other cases it
// removes the partial file.
AtomicOutput::~AtomicOutput() { discard(); }

void AtomicOutput::write(const void* data, size_t n) {
    // written_ is the length of the output, which shift uses as the end of the bytes to move.
    written_ += n;
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handleOf(fd_), p, chunk, &written, nullptr)) {
            // Kept before discard, whose own calls may change the last error.
            DWORD e = GetLastError();
            discard();
            raiseWindowsFileError(e, FileOp::Write, path_);
        }
        p += written;
        n -= written;
    }
}

// Overwrites bytes already counted: written_ stays as it is. On this synchronous handle the write
// also moves the file position, so a write() after it would go on behind these bytes instead of at
// the end.
void AtomicOutput::writeAt(uint64_t offset, const void* data, size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!WriteFile(handleOf(fd_), p, chunk, &written, &at)) {
            DWORD e = GetLastError();
            discard();
            raiseWindowsFileError(e, FileOp::Write, path_);
        }
        p += written;
        offset += written;
        n -= written;
    }
}

// Moves the bytes from offset to the end by delta. With 100 bytes written, offset 10 and delta 3,
// bytes 10..99 land at 13..102 and written_ becomes 103; the gap keeps its old bytes until writeAt
// fills it. With delta -3 they land at 7..96 and the file is cut to 97.
void AtomicOutput::shift(uint64_t offset, int64_t delta) {
    if (delta == 0 || offset > written_) return;
    const uint64_t length = written_ - offset;
    std::vector<char> block(static_cast<size_t>(std::min<uint64_t>(length, kIoBlock)));
    // Copies one piece through block. Old and new place can overlap, so the order of the pieces
    // matters; movePieces gets delta for that.
    auto move = [&](uint64_t at, size_t n) {
        OVERLAPPED from{};
        from.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        from.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(handleOf(fd_), block.data(), static_cast<DWORD>(n), &got, &from) || got != n) {
            DWORD e = GetLastError();
            discard();
            // A short read may succeed and leave no error code; end of file then stands in for it.
            raiseWindowsFileError(e == 0 ? ERROR_HANDLE_EOF : e, FileOp::Write, path_);
        }
        writeAt(static_cast<uint64_t>(static_cast<int64_t>(at) + delta), block.data(), n);
    };
    movePieces(offset, length, delta, block.size(), move);
    if (delta > 0) {
        written_ += static_cast<uint64_t>(delta);
    } else {
        written_ -= static_cast<uint64_t>(-delta);
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(written_);
        // After a move towards the front, the old last bytes still lie behind the new end.
        // SetEndOfFile cuts at the handle's position, so that is set first.
        if (!SetFilePointerEx(handleOf(fd_), end, nullptr, FILE_BEGIN) || !SetEndOfFile(handleOf(fd_))) {
            DWORD e = GetLastError();
            discard();
            raiseWindowsFileError(e, FileOp::Write, path_);
        }
    }
    // Later writes append at the new end.
    LARGE_INTEGER end{};
    // The positioned reads and writes above have moved the handle's position, which write() goes
    // by.
    end.QuadPart = static_cast<LONGLONG>(written_);
    SetFilePointerEx(handleOf(fd_), end, nullptr, FILE_BEGIN);
}

void AtomicOutput::commit() {
    if (fd_ == -1) return;
    HANDLE h = handleOf(fd_);
    // From here the local h owns the handle, so neither a second commit nor the destructor closes
    // it again.
    fd_ = -1;
    std::wstring temp = widePath(tempPath_, FileOp::Write);
    auto fail = [&](DWORD e) {
        DeleteFileW(temp.c_str());
        tempPath_.clear();
        raiseWindowsFileError(e, FileOp::Write, path_);
    };
    // Flushed before the move, so that the final name does not stand for data still waiting in the
    // cache.
    if (rules_.durable && !FlushFileBuffers(h)) {
        DWORD e = GetLastError();
        CloseHandle(h);
        fail(e);
    }
    // The handle was opened without sharing, so the move would be refused while it is open.
    if (!CloseHandle(h)) fail(GetLastError());
    // Without REPLACE_EXISTING a file that appeared meanwhile stays.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (rules_.mayReplace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(temp.c_str(), widePath(path_, FileOp::Write).c_str(), flags)) {
        DWORD e = GetLastError();
        if (!rules_.mayReplace && (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS)) {
            DeleteFileW(temp.c_str());
            tempPath_.clear();
            raise(errOutputAppeared, path_ + ": 同名のファイルが途中で作られました。");
        }
        fail(e);
    }
    // The temporary name is gone now; clearing it leaves discard nothing to delete.
    tempPath_.clear();
}

// Can be called repeatedly, as both members are reset. The close comes first because the unshared
// handle would block the delete.
void AtomicOutput::discard() {
    if (fd_ != -1) {
        CloseHandle(handleOf(fd_));
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        DeleteFileW(widePath(tempPath_, FileOp::Write).c_str());
        tempPath_.clear();
    }
}

// False means only that the name is taken; other failures raise. The move itself makes the test,
// so no file can slip in between a check and the rename.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (MoveFileExW(widePath(from, FileOp::Write).c_str(), widePath(to, FileOp::Write).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    DWORD e = GetLastError();
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) return false;
    raiseWindowsFileError(e, FileOp::Write, to);
}

std::string makePrivateFolder(const std::string& base) {
    // The folder under the user's own %TEMP% is private through its ACL.
    const std::string prefix = fstrAddBackslash(base) + "howa-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string made = prefix + randomSuffix();
        // Creating the folder fails if the name exists, so a folder made by someone else is not
        // taken over. The result ends in a backslash, ready for a file name to be added.
        if (CreateDirectoryW(widePath(made, FileOp::Write).c_str(), nullptr)) return fstrAddBackslash(made);
        if (GetLastError() != ERROR_ALREADY_EXISTS) raiseLast(FileOp::Write, base);
    }
    raiseWindowsFileError(ERROR_ALREADY_EXISTS, FileOp::Write, base);
}

// Folder entries reach the disk through MOVEFILE_WRITE_THROUGH.
void syncFolder(const std::string&) {}
void syncFileSystem(const std::string&) {}

FileIdentity fileIdentity(const std::string& path) {
    std::wstring w;
    try {
        w = widePath(path, FileOp::Lookup);
    } catch (const HowaError&) {
        return {};
    }
    // Access 0 asks for the file's data about itself only, not its contents, and
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened as well.
    HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok) return {};
    // Two paths lead to the same file when volume serial and index both agree. The index joins two
    // halves: high 1 and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

// Windows files carry no permission bits.
int permissionBits(const std::string&) { return -1; }

Lookup lookupPath(const std::string& path) {
    std::wstring w;
    try {
        w = widePath(path, FileOp::Lookup);
    } catch (const HowaError&) {
        return Lookup::Missing;
    }
    DWORD attrs = GetFileAttributesW(w.c_str());
    // Each failed query counts as missing, whatever its cause.
    if (attrs == INVALID_FILE_ATTRIBUTES) return Lookup::Missing;
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return Lookup::Folder;
    if (attrs & FILE_ATTRIBUTE_DEVICE) return Lookup::Other;
    return Lookup::File;
}

bool isPlainFile(const std::string& path) { return lookupPath(path) == Lookup::File; }

// GetFileAttributesW does not follow a link, so lookupPath sees it already.
bool isLinkEntry(const std::string&) { return false; }

bool isWritable(const std::string& path) {
    std::wstring w;
    try {
        w = widePath(path, FileOp::Lookup);
    } catch (const HowaError&) {
        return false;
    }
    DWORD attrs = GetFileAttributesW(w.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attrs & FILE_ATTRIBUTE_READONLY) return false;
        // The attribute does not show access rights or another program's lock, so the file is
        // really opened for writing. OPEN_EXISTING leaves its contents alone.
        HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        return true;
    }
    // A folder's read-only attribute means nothing; whether a file can be
    // made there is the only sure answer.
    std::string made;
    HANDLE h = createTemp(fstrAddBackslash(path) + ".howa-probe-", made);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Closed before the delete, which the unshared handle would refuse.
    CloseHandle(h);
    DeleteFileW(widePath(made, FileOp::Delete).c_str());
    return true;
}

int64_t fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(widePath(path, FileOp::Read).c_str(), GetFileExInfoStandard, &data))
        raiseLast(FileOp::Read, path);
    // High 1 and low 5 give 4,294,967,301 bytes.
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string environmentText(const char* name) {
    // Both name and value go through the wide form, so characters outside the system's code page
    // survive. An unset variable gives an empty string.
    std::wstring w = widePath(name, FileOp::Lookup);
    const wchar_t* v = _wgetenv(w.c_str());
    return v ? utf8Of(v) : std::string();
}

void deleteFile(const std::string& path) {
    // A file that is already gone raises too, unlike in discard, where a failed delete is ignored.
    if (!DeleteFileW(widePath(path, FileOp::Delete).c_str())) raiseLast(FileOp::Delete, path);
}

}  // namespace howa
