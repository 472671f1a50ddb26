// The packers' outputs as the engine makes its own: a partial file beside
// the target, named only when complete.
#include <unistd.h>

#include <cstdio>

#include "builtin_archiver.h"
#include "engine/file_io.h"

namespace howa::builtin {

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
