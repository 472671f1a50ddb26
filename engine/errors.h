// Numbered errors. Every failure of the program travels as a HowaError carrying
// the number the error reporter knows; only the top of a user command catches.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace howa {

// Run-time errors of the language the program was first written in.
inline constexpr int32_t errInvalidProcCall = 5;
inline constexpr int32_t errOverflow = 6;

// File errors.
inline constexpr int32_t errFileNotFound = 53;
inline constexpr int32_t errDiskFull = 61;
inline constexpr int32_t errDiskNotReady = 71;
inline constexpr int32_t errPathFileAccess = 75;
inline constexpr int32_t errPathNotFound = 76;
// Reading past the end: a header read from a file of 0 bytes.
inline constexpr int32_t errPastEnd = 62;

// The program's own numbers: 0x80040000 + 1000 ... 1012.
inline constexpr int32_t errBase = static_cast<int32_t>(0x80040000u);
inline constexpr int32_t errNoCompressKind = errBase + 1000;  // 0x800403E8
inline constexpr int32_t errCompress = errBase + 1001;
inline constexpr int32_t errExtract = errBase + 1002;
inline constexpr int32_t errSilent = errBase + 1005;  // 0x800403ED
inline constexpr int32_t errNoCab32 = errBase + 1006;
inline constexpr int32_t errNoUnlha32 = errBase + 1007;
inline constexpr int32_t errNoTar32 = errBase + 1008;
inline constexpr int32_t errNoUnzip32 = errBase + 1009;
inline constexpr int32_t errNoUnrar32 = errBase + 1010;
inline constexpr int32_t errNoUngca32 = errBase + 1011;
inline constexpr int32_t errBadExtractPath = errBase + 1012;  // 0x800403F4

// Numbers added by this port, kept clear of the range above (1013 is the first
// number the old program would have shown as unexpected, so ours start at 1024).
inline constexpr int32_t errDamagedFile = errBase + 1024;      // body or header inconsistent
inline constexpr int32_t errBadStoredName = errBase + 1025;    // stored extension unusable as a name
inline constexpr int32_t errTooLarge = errBase + 1026;         // 2^30 bytes or more
inline constexpr int32_t errExtensionChar = errBase + 1027;    // extension not representable in CP932
inline constexpr int32_t errUnsafeArchivePath = errBase + 1028; // a path that cannot cross a command line
inline constexpr int32_t errUnsafeEntry = errBase + 1029;      // archive entry would land outside its folder
inline constexpr int32_t errSameFile = errBase + 1040;         // output or temporary file would be the input
inline constexpr int32_t errNotPlainFile = errBase + 1041;     // a FIFO, device or socket given as a file
inline constexpr int32_t errBadExtension = errBase + 1042;     // extension the restoration could not give back
inline constexpr int32_t errOutputAppeared = errBase + 1043;   // a file of the output's name appeared meanwhile
inline constexpr int32_t errUnusableName = errBase + 1044;     // name an archive could not carry back
inline constexpr int32_t errGzipName = errBase + 1045;         // control character in a name gzip would lose

class HowaError : public std::runtime_error {
public:
    HowaError(int32_t number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int32_t number() const noexcept { return number_; }
    std::string description() const { return what(); }

private:
    int32_t number_;
};

[[noreturn]] void raise(int32_t number, const std::string& description = {});

// What the file operation was doing when it failed; decides 53 versus 76 for a
// missing path.
enum class FileOp { Read, Write, Delete, Lookup };

// Maps a system error (errno) onto the file-error numbers 53, 61, 71, 75, 76;
// other values keep a number of their own and end in the unexpected-error message.
int32_t fileErrorNumber(int systemError, FileOp op);

// Throws the file error for errno after a failed operation on path.
[[noreturn]] void raiseFileError(int systemError, FileOp op, const std::string& path);

// The same for a Windows error code (GetLastError); the mapping is plain code
// so that it is built and checked everywhere.
int32_t windowsFileErrorNumber(uint32_t code, FileOp op);
[[noreturn]] void raiseWindowsFileError(uint32_t code, FileOp op, const std::string& path);

}  // namespace howa
