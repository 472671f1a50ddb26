// Restoring the bytes of one converted file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "file_io.h"
#include "growing_file.h"
#include "user_surface.h"

namespace howa {

// The body is cut into blocks of at most this size, each ending right after
// an IDSP found in its last 16 KiB where there is one.
inline constexpr size_t kDecodeBlock = 1024 * 1024;

// For an output that the next stage reads while it is written: opened hears
// the partial file's path once it exists, before any byte is in it; growing
// learns the length after every block, finish() after the commit, and
// abandon() when the decoding stops or fails.
struct DecodeHandOver {
    GrowingFile& growing;
    std::function<void(const std::string& partialPath)> opened;
};

// Decodes convertedPath into folder + fileName. The output appears only when
// the whole body decoded and matched the header; an earlier file of that name
// stays as it was after a stop or an error. Raises errDamagedFile when the
// body does not hold exactly the stored number of records, a record is no
// byte, or the last record is not closed. On return ui.cancelRequested()
// still true means the user stopped.
void DecodeBlankText(UserSurface& ui, const std::string& convertedPath, const std::string& folder,
                     const std::string& fileName, bool showProgress, const OutputRules& rules = {},
                     DecodeHandOver* handOver = nullptr);

}  // namespace howa
