// What our LZH writer asks of the archiver it runs in, for the page: no
// stop from inside a call (the page ends the worker) and partial files as
// the engine makes them.
#include <cstdio>
#include <unistd.h>

#include "archiver/builtin/builtin_archiver.h"
#include "engine/file_io.h"

namespace howa::builtin {

bool workGoesOn(int64_t, int64_t) { return true; }

// Nobody follows a packing in the page.
FollowedArchive* followedPacking() { return nullptr; }
void publishWritten(std::FILE*) {}

std::FILE* openPartialBeside(const std::string& path, std::string& temp) {
    int fd = -1;
    try {
        fd = static_cast<int>(createPartialFile(path, temp));
    } catch (...) {
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        ::close(fd);
        std::remove(temp.c_str());
    }
    return f;
}

int32_t commitTemp(const std::string& temp, const std::string& path) {
    if (std::rename(temp.c_str(), path.c_str()) == 0) return 0;
    std::remove(temp.c_str());
    return 1;
}

}  // namespace howa::builtin
