// Code page 932 (Shift_JIS as Windows has it). The program's own texts are
// UTF-8; they become CP932 where they cross into a converted file (the
// extension codes) or a command line for an archiver DLL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace howa::cp932 {

// Lead bytes of two-byte characters, and the bytes that may follow them.
constexpr bool isLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// UTF-8 to CP932; nothing when a character has no CP932 form.
std::optional<std::string> fromUtf8(std::string_view utf8);

// CP932 to UTF-8; nothing when the bytes are not valid CP932.
std::optional<std::string> toUtf8(std::string_view cp932);

// Splits UTF-8 text into its characters' CP932 codes: a single-byte character
// gives its byte, a two-byte one (lead << 8 | trail). Nothing when a character
// has no CP932 form.
std::optional<std::u16string> codesOf(std::string_view utf8);

// The character with the given CP932 code as UTF-8 (codes above 255 are two
// bytes, high byte first). Nothing when the code names no character.
std::optional<std::string> charOfCode(uint32_t code);

}  // namespace howa::cp932
