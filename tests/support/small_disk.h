// A small tmpfs for tests that need a full or read-only disk. Mounting needs
// root; elsewhere the tests skip with the reason.
#pragma once

#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace howa::test {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes, bool readOnly = false) {
        if (::geteuid() != 0) {
            reason_ = "mounting a small disk needs root";
            return;
        }
        std::string opts = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, opts.c_str()) != 0) {
            reason_ = "mount failed (no CAP_SYS_ADMIN here?)";
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool ready() const { return mounted_; }
    const std::string& whyNot() const { return reason_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace howa::test
