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
        return op == FileOp::Write ? errPathNotFound : errFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return errPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return errDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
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

}  // namespace howa
