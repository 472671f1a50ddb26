/*
 * Turns a converted file's kind and stored extension into a short archive label, ignoring letter
 * case.
 */
#include "held_archive.h"

#include <algorithm>
#include <cctype>

namespace howa::cli {

std::string heldArchiveKind(ConvertedKind kind, const std::string& storedExtension) {
    if (kind != ckCompressed) return "-";
    std::string ext = storedExtension;
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "cab") return "CAB";
    if (ext == "lzh") return "LZH";
    if (ext == "gz") return "gzip";
    return "?";
}

}  // namespace howa::cli
