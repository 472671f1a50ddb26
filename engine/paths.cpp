#include "paths.h"

namespace howa {
namespace {

bool isSep(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

// Start of the last part of the path.
size_t fileNameStart(std::string_view path, PathStyle style) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        bool sep = isSep(path[i], style) || (style == PathStyle::Windows && path[i] == ':');
        // A separator that ends the path does not start a new (empty) part.
        if (sep && i + 1 < path.size() && !isSep(path[i + 1], style)) start = i + 1;
    }
    return start;
}

// Position of the extension's dot, or npos. A space or separator after the
// last dot cancels it, as the shell has it.
// On POSIX the dots that start a name (.env, ..hidden) make it hidden and
// start no extension.
size_t extensionDot(std::string_view path, PathStyle style) {
    size_t dot = std::string_view::npos;
    bool nameStart = true;
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (isSep(c, style)) {
            dot = std::string_view::npos;
            nameStart = true;
            continue;
        }
        if (c == ' ') dot = std::string_view::npos;
        else if (c == '.' && !(nameStart && style == PathStyle::Posix)) dot = i;
        if (c != '.') nameStart = false;
    }
    return dot;
}

// Length of a root that must keep its separator: "C:\", "\", "\\server\share", "/".
size_t rootLength(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix) return !path.empty() && path[0] == '/' ? 1 : 0;
    if (path.size() >= 2 && isSep(path[0], style) && isSep(path[1], style)) {
        // UNC: \\server\share is a root of its own.
        size_t n = 2, parts = 0;
        while (n < path.size() && parts < 2) {
            if (isSep(path[n], style)) ++parts;
            if (parts < 2) ++n;
        }
        return n;
    }
    if (path.size() >= 3 && path[1] == ':' && isSep(path[2], style)) return 3;
    if (path.size() >= 2 && path[1] == ':') return 2;
    if (!path.empty() && isSep(path[0], style)) return 1;
    return 0;
}

}  // namespace

std::string fstrRemoveFileSpec(std::string_view path, PathStyle style) {
    size_t root = rootLength(path, style);
    size_t lastSep = std::string_view::npos;
    for (size_t i = root; i < path.size(); ++i)
        if (isSep(path[i], style)) lastSep = i;
    std::string_view result;
    if (lastSep != std::string_view::npos) {
        result = path.substr(0, lastSep);
        if (result.size() < root) result = path.substr(0, root);
    } else {
        // No separator after the root: only the root stays.
        result = path.substr(0, root);
        if (root == 2 && style == PathStyle::Windows && path.size() == 2) result = path;
    }
    if (result.size() == path.size()) return {};  // nothing was removed
    return std::string(result);
}

std::string fstrStripPath(std::string_view path, PathStyle style) {
    return std::string(path.substr(fileNameStart(path, style)));
}

std::string fstrRemoveExtension(std::string_view path, PathStyle style) {
    size_t dot = extensionDot(path, style);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string fstrFindExtension(std::string_view path, PathStyle style) {
    size_t dot = extensionDot(path, style);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string fstrAddBackslash(std::string_view text, PathStyle style) {
    size_t end = text.find_last_not_of(' ');
    std::string result(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
    char sep = separatorOf(style);
    if (result.empty() || result.back() != sep) result += sep;
    return result;
}

}  // namespace howa
