// What the POSIX file layers (Linux and the page) share beyond file_io.h.
#pragma once

#include <cstdint>
#include <string>

namespace howa {

// A plain file opened for reading with the given open flags, and its size;
// a folder, a FIFO or a device is refused (and closed) before a byte is read.
int openPlainFileForReading(const std::string& path, int flags, int64_t& size);

}  // namespace howa
