// The five path routines the whole program takes paths apart with. They follow
// the Windows shell's rules (the last dot of the last part is the extension; a
// space after it cancels it; a drive root keeps its separator) for either
// platform's separators, so Windows paths behave the same on every system.
#pragma once

#include <string>
#include <string_view>

namespace howa {

enum class PathStyle { Windows, Posix };

constexpr PathStyle nativePathStyle() {
#ifdef _WIN32
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

// The separator appended by fstrAddBackslash.
constexpr char separatorOf(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

// Folder part of the path; a root keeps its separator (C:\, /); "" when there
// was nothing to remove.
std::string fstrRemoveFileSpec(std::string_view path, PathStyle style = nativePathStyle());
// File name part (after the last separator).
std::string fstrStripPath(std::string_view path, PathStyle style = nativePathStyle());
// The path without the extension of its last part.
std::string fstrRemoveExtension(std::string_view path, PathStyle style = nativePathStyle());
// Extension of the last part without its dot; "" when there is none.
std::string fstrFindExtension(std::string_view path, PathStyle style = nativePathStyle());
// Trailing spaces cut, then the separator appended unless already there.
std::string fstrAddBackslash(std::string_view text, PathStyle style = nativePathStyle());

}  // namespace howa
