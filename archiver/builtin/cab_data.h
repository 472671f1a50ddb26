// The data of a cabinet that holds one file in one MSZIP folder, as this
// program packs it, inflated straight from the cabinet's blocks with ISA-L:
// libarchive inflates them with zlib, which took three times as long on the
// 64 MiB mixed file, and a compressed restoration of one file is mostly that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "byte_source.h"

namespace howa::builtin {

enum class CabData {
    Done,
    // Not read this way (another layout, or data that does not hold
    // together): what was written must go, and libarchive reads it instead.
    Elsewhere,
    Stopped,  // write answered false
};

// Reads the cabinet from in's start. When its only folder is MSZIP and
// holds its only file, of size bytes, from its start, with no reserved
// fields and no other cabinet of a set, the file's bytes go to write in
// order, and Done comes once every block passed: its checksum (when it has
// one), its "CK", one whole deflate stream using up the block and giving the
// block's stated size, the blocks the folder counts and no byte more or less
// than size. Elsewhere otherwise, from the first fault on.
CabData inflateOnlyCabFile(ByteSource& in, uint64_t size, const std::function<bool(const void*, size_t)>& write);

}  // namespace howa::builtin
