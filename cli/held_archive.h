// The archive kind a compressed converted file holds, for howa-cli info.
#pragma once

#include <string>

#include "engine/blank_format.h"

namespace howa::cli {

// "CAB", "LZH" or "gzip" by the stored extension of a ckCompressed file,
// "?" for another extension, "-" for every other kind of file.
std::string heldArchiveKind(ConvertedKind kind, const std::string& storedExtension);

}  // namespace howa::cli
