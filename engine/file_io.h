// Files as the engine uses them: read in blocks, written atomically (a
// temporary file in the target folder, renamed over the target when complete),
// every system error turned into the program's file-error numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace howa {

class InputFile {
public:
    explicit InputFile(const std::string& path);  // raises 53, 75, 76 ...
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int64_t size() const { return size_; }
    // Reads up to n bytes; 0 at the end of the file.
    size_t read(void* buffer, size_t n);
    // Reads up to n bytes at offset, leaving the position alone; several
    // threads may do this at once.
    size_t readAt(void* buffer, size_t n, int64_t offset);
    void seek(int64_t offset);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    intptr_t fd_ = -1;  // file descriptor; a HANDLE on Windows
    int64_t size_ = 0;
#ifdef _WIN32
    int64_t pos_ = 0;  // where read() goes on: every Windows read names its offset
#endif
};

// How an output reaches its name.
struct OutputRules {
    // False when nobody agreed to replace a file of the name: one that
    // appeared meanwhile makes commit() fail and stays as it was.
    bool mayReplace = true;
    // The data and its folder entry are on the disk before commit() returns;
    // asked for when an older file is replaced or the input deleted next.
    bool durable = false;
    // Permission bits of the finished file (less the umask); -1 for 0666.
    // The file is 0600 while it is written.
    int mode = -1;
};

// A new file that appears under its name only when commit() succeeds. Until
// then it is a hidden partial file beside the target, named with
// kPartialPrefix; destroying it uncommitted removes that file and leaves any
// earlier file of the name untouched.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::string& path, const OutputRules& rules = {});  // raises 75 for a read-only target, 76 ...
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    void write(const void* data, size_t n);
    // Overwrites n bytes at offset, within what was written already.
    void writeAt(uint64_t offset, const void* data, size_t n);
    // Moves everything from offset on by delta bytes (the file grows or
    // shrinks by as much); what lies between is left for writeAt.
    void shift(uint64_t offset, int64_t delta);
    uint64_t size() const { return written_; }
    // Where the output will most likely end: disk space claimed ahead of the
    // writes stops there, so that commit has little to give back. Freeing
    // claimed space is slow where the file system discards what it frees.
    void expectEnd(uint64_t end) { expected_ = end; }
    void commit();
    void discard();
    const std::string& path() const { return path_; }
    // Where the bytes are until commit() (only this user's to open there).
    const std::string& partialPath() const { return tempPath_; }

private:
    void reserveFor(size_t n);

    std::string path_;
    std::string tempPath_;
    OutputRules rules_;
    int cleanupSlot_ = -1;
    intptr_t fd_ = -1;  // file descriptor; a HANDLE on Windows
    uint64_t written_ = 0;
    uint64_t reserved_ = 0;  // disk space claimed ahead of the writes
    uint64_t expected_ = 0;  // 0: no idea
    bool noReserve_ = false;
    bool claimed_ = false;
};

// Start of the name of every partial file the program leaves in a folder
// while it writes, so that a user can tell them and no run takes another's.
inline constexpr const char* kPartialPrefix = ".howa-part-";

// Creates a new partial file for target beside it (O_EXCL, no link followed,
// mode 0600) and returns its descriptor (a HANDLE on Windows); made receives
// its path. Raises the file error of target when none can be made.
intptr_t createPartialFile(const std::string& target, std::string& made);

// Renames from to to unless something is at to already; false (from left
// as it was) when there is, raises the file error of to on any other failure.
bool renameNoReplace(const std::string& from, const std::string& to);

// Makes a new folder only this user can enter (mode 0700) inside base, with
// a fresh name starting "howa-"; returns its path ending in the separator.
// On POSIX systems a marker inside names the run (pid, start, namespaces):
// only such a folder of a dead run is removed by a later run.
std::string makePrivateFolder(const std::string& base);
#ifndef _WIN32
// A real folder (no link) of this user's that only they can enter (0700).
bool isPrivateFolder(const std::string& path);
// The folder of that name inside base, made as makePrivateFolder makes one
// when there is none yet; raises the file error of the folder when what is
// there is no private folder of this user's. Ends in the separator.
std::string privateFolderNamed(const std::string& base, const std::string& name);
#endif

// Puts the folder's entries on the disk.
void syncFolder(const std::string& folder);
// Puts everything written on the folder's file system on the disk (files
// written by others, such as an archiver, included).
void syncFileSystem(const std::string& folder);

// Which file a path names (device and inode, or volume and file index).
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    bool valid = false;
    bool operator==(const FileIdentity& o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};
// Follows links; not valid when nothing is there.
FileIdentity fileIdentity(const std::string& path);
inline bool sameFile(const std::string& a, const std::string& b) { return fileIdentity(a) == fileIdentity(b); }

// Permission bits of a file (0777 part), -1 when unknown or not kept.
int permissionBits(const std::string& path);

enum class Lookup { Missing, File, Folder, Other };

// Looks a path up (following links); Missing when nothing is there.
Lookup lookupPath(const std::string& path);
bool isPlainFile(const std::string& path);
// A symbolic link is at the path itself, whatever it names (nothing included).
bool isLinkEntry(const std::string& path);
// This process may write the file, or create files in the folder.
bool isWritable(const std::string& path);
// Size in bytes; raises the file error when it cannot be read.
int64_t fileSize(const std::string& path);
void deleteFile(const std::string& path);  // raises 53, 75 ...

// The value of an environment variable as UTF-8; "" when unset.
std::string environmentText(const char* name);

// The program's paths are UTF-8 text; these cross into and out of
// std::filesystem without the narrow-string conversion, which on Windows
// would go through the ANSI code page.
inline std::filesystem::path fsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8Path(const std::filesystem::path& path) {
    std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

// Block size the engine streams with.
inline constexpr size_t kIoBlock = 1 << 20;

}  // namespace howa
