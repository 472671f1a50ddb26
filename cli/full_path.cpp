#include "full_path.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/file_io.h"
#include "long_paths.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace howa::cli {

std::string fullPath(const std::string& path) {
#ifdef _WIN32
    // Windows itself takes ".." by the text of the path.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(fsPath(path), ec);
    return ec ? path : longPathForm(utf8Path(p.lexically_normal()));
#else
    std::string abs = path;
    if (abs.empty() || abs[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return path;
        abs = std::string(cwd) + (cwd[1] ? "/" : "") + path;
    }
    const size_t cut = abs.find_last_of('/');
    const std::string name = abs.substr(cut + 1);
    const std::string folder = cut == 0 ? "/" : abs.substr(0, cut);
    const bool whole = name.empty() || name == "." || name == "..";
    char resolved[PATH_MAX];
    if (!::realpath((whole ? abs : folder).c_str(), resolved)) return abs;
    if (whole) return resolved;
    std::string out = resolved;
    return (out == "/" ? out : out + "/") + name;
#endif
}

std::string escapedField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
#ifndef _WIN32
        // On Windows the backslash is the separator of every path and no
        // name can hold one, so it stays as it is there.
        case '\\': out += "\\\\"; break;
#endif
        default: out += c;
        }
    }
    return out;
}

}  // namespace howa::cli
