// What an extraction must respect besides its archive and its folder: the
// files no extracted name may replace (the archive being read, the converted
// file it was decoded from), and the permission bits its files take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_io.h"

namespace howa {

class ExtractionRules {
public:
    // Keeps the file path names now, by identity (nothing when none is there):
    // a hard link or another name of it is kept as well.
    void keep(const std::string& path);

    // True when the file of this identity is kept; its path is then the
    // one clashPath() gives.
    bool clashes(uint64_t device, uint64_t inode);
    const std::string& clashPath() const { return clash_; }

    // Some kept file lies on this device (no name elsewhere can be one).
    bool keepsOn(uint64_t device) const;

    // Permission bits of every extracted file (less the umask); -1 leaves
    // the archive's own.
    int fileMode = -1;

private:
    struct Kept {
        FileIdentity id;
        std::string path;
    };
    std::vector<Kept> kept_;
    std::string clash_;
};

}  // namespace howa
