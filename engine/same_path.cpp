/*
 * Compares path texts without asking the file system whether they exist. Posix style compares
 * bytes; Windows style uses the system's ordinal comparison on Windows and folded code points
 * elsewhere, with slash and backslash equal in both.
 */
#include "same_path.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace howa {
namespace {

#ifndef _WIN32
// Needs i below s.size() and moves it at least one byte on, as a stray continuation byte stands
// for itself. E3 81 82 gives 3 << 12 | 1 << 6 | 2, which is U+3042.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3Fu); };
    char32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0 && i + 3 < s.size()) {
        cp = (c & 0x07u) << 18 | cont(1) << 12 | cont(2) << 6 | cont(3);
        len = 4;
    } else if (c >= 0xE0 && i + 2 < s.size()) {
        cp = (c & 0x0Fu) << 12 | cont(1) << 6 | cont(2);
        len = 3;
    } else if (c >= 0xC0 && i + 1 < s.size()) {
        cp = (c & 0x1Fu) << 6 | cont(1);
        len = 2;
    }
    i += len;
    return cp;
}

// Letter case folded for the letters file names use most (ASCII, Latin-1,
// full-width Latin); the Windows build asks the system instead.
std::u32string folded(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        // These capitals sit 32 below their small letters, as U+00C0 and U+00E0 do; U+00D7 is the
        // multiplication sign and has no small form.
        if (cp >= U'A' && cp <= U'Z') cp += 32;
        else if (cp >= 0xFF21 && cp <= 0xFF3A) cp += 32;
        else if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 32;
        else if (cp == U'\\') cp = U'/';
        out.push_back(cp);
    }
    return out;
}
#else
std::wstring wide(std::string_view utf8) {
    // MultiByteToWideChar fails on a zero length, so empty text is answered first.
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    return w;
}
#endif

}  // namespace

bool samePath(std::string_view a, std::string_view b, PathStyle style) {
    if (style == PathStyle::Posix) return a == b;
#ifdef _WIN32
    // NTFS compares names through its upper-case table, as this call does.
    std::wstring wa = wide(a), wb = wide(b);
    return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
#else
    return folded(a) == folded(b);
#endif
}

}  // namespace howa
