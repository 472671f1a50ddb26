// Restoring the bytes of one converted file.
#pragma once

#include <cstddef>
#include <string>

#include "file_io.h"
#include "user_surface.h"

namespace howa {

// The body is cut into blocks of at most this size, each ending right after
// an IDSP found in its last 16 KiB where there is one.
inline constexpr size_t kDecodeBlock = 1024 * 1024;

// Decodes convertedPath into folder + fileName. The output appears only when
// the whole body decoded and matched the header; an earlier file of that name
// stays as it was after a stop or an error. Raises errDamagedFile when the
// body does not hold exactly the stored number of records, a record is no
// byte, or the last record is not closed. On return ui.cancelRequested()
// still true means the user stopped.
void DecodeBlankText(UserSurface& ui, const std::string& convertedPath, const std::string& folder,
                     const std::string& fileName, bool showProgress, const OutputRules& rules = {});

}  // namespace howa
