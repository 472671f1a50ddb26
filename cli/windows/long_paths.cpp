#include "cli/long_paths.h"

#include <windows.h>

namespace howa::cli {

std::string longPathForm(const std::string& path) {
    // UTF-8 length counts bytes, at least the wide characters' count.
    if (path.size() < MAX_PATH - 12 || path.rfind("\\\\?\\", 0) == 0) return path;
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    const bool drive = p.size() > 2 && p[1] == ':' && p[2] == '\\';
    const bool unc = p.rfind("\\\\", 0) == 0 && p.size() > 2 && p[2] != '.' && p[2] != '?';
    if (drive) return "\\\\?\\" + p;
    if (unc) return "\\\\?\\UNC\\" + p.substr(2);
    return path;
}

}  // namespace howa::cli
