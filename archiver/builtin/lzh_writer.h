// LZH archives of level-2 headers, one entry per packed file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace howa::builtin {

// CRC-16 as LHA uses it (polynomial 0xA001, reflected, start 0).
uint16_t lzhCrc16(uint16_t crc, const uint8_t* data, size_t n);

struct LzhSource {
    std::string path;        // file to read
    std::string storedName;  // name inside the archive (UTF-8; stored in code page 932 when it has that form)
};

// Writes a new archive at target (complete or not at all): each file as
// -lh7- (or -lh0- when packing does not make it smaller), with its name,
// modification time and CRC-16. 0 on success.
int32_t writeLzhArchive(const std::string& target, const std::vector<LzhSource>& files, int dicbit = 16);

}  // namespace howa::builtin
