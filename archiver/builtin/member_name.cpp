/*
 * Turns stored name bytes into UTF-8 and back. memberNameText asks isUtf8 first and falls back to
 * code page 932; storedMemberName runs its candidate through memberNameText, so a change to
 * reading also changes which names are stored as UTF-8.
 */
#include "member_name.h"

#include <cstdint>

#include "engine/cp932.h"

namespace howa::builtin {

bool isUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // 0xC0 and 0xC1 could only start overlong forms, so they fail as lead bytes and
            // two-byte values need no range check below.
            n = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<uint8_t>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = cp << 6 | (t & 0x3Fu);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

std::optional<std::string> memberNameText(std::string_view stored) {
    if (isUtf8(stored)) return std::string(stored);
    std::string bytes(stored);
    // Characters are walked in step, so a second byte is not taken for a lead byte. Stored 95 2F
    // becomes 95 5C, the character 表; a lead byte at the very end has no partner and stays as it
    // is.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (!cp932::isLeadByte(static_cast<uint8_t>(bytes[i]))) continue;
        if (bytes[i + 1] == '/') bytes[i + 1] = '\\';
        ++i;  // the second byte of the character
    }
    return cp932::toUtf8(bytes);
}

StoredName storedMemberName(std::string_view utf8Name) {
    // Only a form that reads back as this very name: some characters (U+2212
    // MINUS SIGN) go into code page 932 as the code of another (U+FF0D).
    if (auto cp = cp932::fromUtf8(utf8Name); cp && memberNameText(*cp) == std::string(utf8Name)) return {*cp, false};
    return {std::string(utf8Name), true};
}

}  // namespace howa::builtin
