/*
 * Converts whole strings between UTF-8 and code page 932 with the platform's own converter, picked
 * at compile time. On Windows convert goes through UTF-16, widen first and then narrow; elsewhere
 * one iconv descriptor does it directly. Either way fromUtf8 and toUtf8 differ only in the order
 * of the two encodings. A character that does not convert yields nullopt, not partial text.
 */
#include "cp932.h"

#include <cerrno>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace howa::cp932 {
namespace {

#ifdef _WIN32
std::optional<std::wstring> widen(std::string_view s, UINT page) {
    // Windows returns 0 for a zero length, which the check below would take as a failure; empty
    // text is valid and stays empty.
    if (s.empty()) return std::wstring();
    int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, s.data(), (int)s.size(), nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring w(n, L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, s.data(), (int)s.size(), w.data(), n);
    return w;
}
std::optional<std::string> narrow(const std::wstring& w, UINT page) {
    if (w.empty()) return std::string();
    BOOL usedDefault = FALSE;
    // Windows rejects this pointer for UTF-8. For 932 it is needed, because an unmappable
    // character is replaced and the call still succeeds.
    BOOL* flag = page == CP_UTF8 ? nullptr : &usedDefault;
    DWORD flags = page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(page, flags, w.data(), (int)w.size(), nullptr, 0, nullptr, flag);
    if (n <= 0 || usedDefault) return std::nullopt;
    std::string s(n, '\0');
    WideCharToMultiByte(page, flags, w.data(), (int)w.size(), s.data(), n, nullptr, flag);
    return s;
}
std::optional<std::string> convert(std::string_view in, UINT from, UINT to) {
    auto w = widen(in, from);
    if (!w) return std::nullopt;
    return narrow(*w, to);
}
#else
// glibc knows Windows' table as CP932 (not plain SHIFT_JIS, which differs in
// the NEC and IBM extensions and in 0x5C/0x7E).
std::optional<std::string> convert(std::string_view in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // One pass has to fit: a half-width katakana byte grows to three in UTF-8, and 10 input bytes
    // get 56 here.
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    bool ok = r != static_cast<size_t>(-1) && srcLeft == 0;
    // A reversible conversion only: iconv counts irreversible substitutions in r.
    ok = ok && r == 0;
    // Flushes what the converter still holds, so it must precede iconv_close.
    if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.assign(buf.data(), static_cast<size_t>(dst - buf.data()));
    return out;
}
#endif

}  // namespace

#ifdef _WIN32
std::optional<std::string> fromUtf8(std::string_view utf8) { return convert(utf8, CP_UTF8, 932); }
std::optional<std::string> toUtf8(std::string_view bytes) { return convert(bytes, 932, CP_UTF8); }
#else
std::optional<std::string> fromUtf8(std::string_view utf8) { return convert(utf8, "UTF-8", "CP932"); }
std::optional<std::string> toUtf8(std::string_view bytes) { return convert(bytes, "CP932", "UTF-8"); }
#endif

}  // namespace howa::cp932
