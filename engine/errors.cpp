/*
 * Turns failed file operations into HowaError exceptions carrying the program's own numbers. Two
 * parallel tables, one for errno values and one for Windows codes, fold many system codes into the
 * same five file errors, and the two file raisers look the number up, add the path and the
 * system's detail, and throw through raise. The kind of operation matters only for a file that was
 * not found.
 */
#include "errors.h"

#include <cerrno>
#include <cstring>

namespace howa {

void raise(int32_t number, const std::string& description) {
    throw HowaError(number, description);
}

int32_t fileErrorNumber(int systemError, FileOp op) {
    switch (systemError) {
    case ENOENT:
        // Writing creates the file itself, so a missing name then points at the folder: 76 for
        // Write, 53 for Read, Delete and Lookup.
        return op == FileOp::Write ? errPathNotFound : errFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return errPathNotFound;
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines this one, hence the guard; a used-up quota counts as a full disk.
    case EDQUOT:
#endif
    case EFBIG:
        return errDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    // A name already taken or a folder still holding entries is reported like a refused access, as
    // 75.
    case EEXIST:
    case ENOTEMPTY:
        return errPathFileAccess;
    case EIO:
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return errDiskNotReady;
    default:
        // Unknown system errors are outside the table: keep them apart from
        // the program's numbers so the reporter shows them as unexpected.
        return 1000 + systemError;
    }
}

void raiseFileError(int systemError, FileOp op, const std::string& path) {
    raise(fileErrorNumber(systemError, op), path + ": " + std::strerror(systemError));
}

namespace {

// Windows error codes as GetLastError reports them.
enum WinError : uint32_t {
    // Spelled out here instead of taken from windows.h, so that the table compiles on every
    // platform.
    kWinFileNotFound = 2,
    kWinPathNotFound = 3,
    kWinAccessDenied = 5,
    kWinInvalidDrive = 15,
    kWinWriteProtect = 19,
    kWinBadUnit = 20,
    kWinNotReady = 21,
    kWinCrc = 23,
    kWinSeek = 25,
    kWinNotDosDisk = 26,
    kWinSectorNotFound = 27,
    kWinWriteFault = 29,
    kWinReadFault = 30,
    kWinGenFailure = 31,
    kWinSharingViolation = 32,
    kWinLockViolation = 33,
    kWinHandleDiskFull = 39,
    kWinBadNetPath = 53,
    kWinDevNotExist = 55,
    kWinBadNetName = 67,
    kWinFileExists = 80,
    kWinCannotMake = 82,
    kWinDiskFull = 112,
    kWinInvalidName = 123,
    kWinDirNotEmpty = 145,
    kWinBusy = 170,
    kWinBadPathName = 161,
    kWinAlreadyExists = 183,
    kWinFilenameTooLong = 206,
    kWinDirectory = 267,
    kWinDeletePending = 303,
    kWinNoMediaInDrive = 1112,
    kWinUnrecognizedMedia = 1785,
    kWinDiskQuotaExceeded = 1295,
    kWinFileTooLarge = 223,
};

}  // namespace

int32_t windowsFileErrorNumber(uint32_t code, FileOp op) {
    switch (code) {
    case kWinFileNotFound:
        // Same rule as for ENOENT above; keep the two in step.
        return op == FileOp::Write ? errPathNotFound : errFileNotFound;
    case kWinPathNotFound:
    case kWinInvalidDrive:
    case kWinBadNetPath:
    case kWinBadNetName:
    case kWinInvalidName:
    case kWinBadPathName:
    case kWinFilenameTooLong:
    case kWinDirectory:
        return errPathNotFound;
    case kWinHandleDiskFull:
    case kWinDiskFull:
    case kWinDiskQuotaExceeded:
    case kWinFileTooLarge:
        return errDiskFull;
    case kWinAccessDenied:
    case kWinWriteProtect:
    case kWinSharingViolation:
    case kWinLockViolation:
    case kWinFileExists:
    case kWinCannotMake:
    case kWinDirNotEmpty:
    case kWinBusy:
    case kWinAlreadyExists:
    case kWinDeletePending:
        return errPathFileAccess;
    // Covers an absent medium as well as failing reads, seeks and checksums, so a damaged sector
    // also shows as 71.
    case kWinBadUnit:
    case kWinNotReady:
    case kWinCrc:
    case kWinSeek:
    case kWinNotDosDisk:
    case kWinSectorNotFound:
    case kWinWriteFault:
    case kWinReadFault:
    case kWinGenFailure:
    case kWinDevNotExist:
    case kWinNoMediaInDrive:
    case kWinUnrecognizedMedia:
        return errDiskNotReady;
    default:
        // Only the low 16 bits are kept, so the sum stays positive and far from the numbers built
        // on errBase: 87 gives 1087, and so does 0x80070057.
        return 1000 + static_cast<int32_t>(code & 0xFFFF);
    }
}

void raiseWindowsFileError(uint32_t code, FileOp op, const std::string& path) {
    // strerror explains errno values, not these codes, so the text carries the full code,
    // including the bits the number drops.
    raise(windowsFileErrorNumber(code, op), path + ": Windows error " + std::to_string(code));
}

}  // namespace howa
