// Code page 932 codes as the converted file stores them, on top of each
// platform's conversion (fromUtf8, toUtf8).
#include "cp932.h"

namespace howa::cp932 {

std::optional<std::u16string> codesOf(std::string_view utf8) {
    auto bytes = fromUtf8(utf8);
    if (!bytes) return std::nullopt;
    std::u16string codes;
    for (size_t i = 0; i < bytes->size(); ++i) {
        auto b = static_cast<uint8_t>((*bytes)[i]);
        // The pair 0x82 0xA0 becomes the one code 0x82A0; the extra step over i keeps the trail
        // byte from being read again as a character.
        if (isLeadByte(b) && i + 1 < bytes->size()) {
            codes.push_back(static_cast<char16_t>((b << 8) | static_cast<uint8_t>((*bytes)[i + 1])));
            ++i;
        } else {
            codes.push_back(static_cast<char16_t>(b));
        }
    }
    return codes;
}

std::optional<std::string> charOfCode(uint32_t code) {
    std::string bytes;
    if (code > 0xFFFF) return std::nullopt;
    if (code > 0xFF) {
        auto hi = static_cast<uint8_t>(code >> 8), lo = static_cast<uint8_t>(code & 0xFF);
        // 0x0141 stops here, since 0x01 leads no pair.
        if (!isLeadByte(hi) || !isTrailByte(lo)) return std::nullopt;
        bytes = {static_cast<char>(hi), static_cast<char>(lo)};
    } else {
        // A lead byte alone is half a character, so 0x82 names nothing.
        if (isLeadByte(static_cast<uint8_t>(code))) return std::nullopt;
        bytes = {static_cast<char>(code)};
    }
    // Bytes in range may still be unassigned; the conversion decides that.
    return toUtf8(bytes);
}

}  // namespace howa::cp932
