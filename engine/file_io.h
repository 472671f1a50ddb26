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

// A new file that appears under its name only when commit() succeeds. Until
// then it is a temporary file beside the target; destroying it uncommitted
// removes that file and leaves any earlier file of the name untouched.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::string& path);  // raises 75 for a read-only target, 76 ...
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    void write(const void* data, size_t n);
    void commit();
    void discard();
    const std::string& path() const { return path_; }

private:
    void reserveFor(size_t n);

    std::string path_;
    std::string tempPath_;
    intptr_t fd_ = -1;  // file descriptor; a HANDLE on Windows
    uint64_t written_ = 0;
    uint64_t reserved_ = 0;  // disk space claimed ahead of the writes
    bool noReserve_ = false;
    bool claimed_ = false;
};

enum class Lookup { Missing, File, Folder, Other };

// Looks a path up (following links); Missing when nothing is there.
Lookup lookupPath(const std::string& path);
bool isPlainFile(const std::string& path);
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
