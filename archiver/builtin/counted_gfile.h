// A GFile that stands for a file on disk and hands out its bytes through a
// stream of ours: libgcab reads each file it packs through one, so the
// packing can be counted, paused and stopped at every read.
#pragma once

#include <cstdint>
#include <functional>
#include <gio/gio.h>

namespace howa::builtin {

// Told the byte count of each read from the files made with it; false stops
// the read that asked (it fails as cancelled).
using ReadCounter = std::function<bool(uint64_t bytesRead)>;

// A new reference to a GFile for path whose reads go through counter. The
// counter must outlive every use of the file and its streams.
GFile* countedFileForPath(const char* path, ReadCounter* counter);

}  // namespace howa::builtin
