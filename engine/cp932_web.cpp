// Code page 932 in a browser page: the table comes from the browser's own
// Shift_JIS decoder (the WHATWG one, which is Windows' code page 932), read
// once; the reverse direction takes for each character its first code, past
// the NEC-selected IBM rows (ED, EE) whose characters Windows writes at their
// IBM or NEC codes.
#include "cp932.h"

#include <emscripten.h>

#include <vector>

// table[code] is the UTF-16 unit of a single byte (code < 0x100) or of a
// lead and trail byte pair (lead << 8 | trail); 0 where the bytes are none.
EM_JS(void, howa_cp932_table, (uint16_t* table), {
    const decoder = new TextDecoder("shift_jis", {fatal: true});
    const units = new Uint16Array(HEAPU8.buffer, table, 65536);
    for (let b = 0; b < 0x80; ++b) units[b] = b;
    for (let b = 0xA1; b <= 0xDF; ++b) units[b] = 0xFF61 + (b - 0xA1);
    const pair = new Uint8Array(2);
    for (let lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (let trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail === 0x7F) continue;
            pair[0] = lead;
            pair[1] = trail;
            try {
                const s = decoder.decode(pair);
                if (s.length === 1) units[lead << 8 | trail] = s.charCodeAt(0);
            } catch (e) {
            }
        }
    }
});

namespace howa::cp932 {
namespace {

struct Tables {
    std::vector<uint16_t> toUnicode = std::vector<uint16_t>(65536, 0);
    std::vector<uint16_t> fromUnicode = std::vector<uint16_t>(65536, 0);  // 0: none (NUL is handled apart)
    Tables() {
        howa_cp932_table(toUnicode.data());
        for (uint32_t code = 1; code < 65536; ++code) {
            const uint16_t u = toUnicode[code];
            if (u == 0 || fromUnicode[u] != 0) continue;
            if (code >= 0xED00 && code < 0xEF00) continue;
            fromUnicode[u] = static_cast<uint16_t>(code);
        }
        for (uint32_t code = 0xED40; code < 0xEF00; ++code) {
            const uint16_t u = toUnicode[code];
            if (u != 0 && fromUnicode[u] == 0) fromUnicode[u] = static_cast<uint16_t>(code);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// The next code point of UTF-8 text; false when it is malformed.
bool nextCodePoint(std::string_view s, size_t& i, uint32_t& cp) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) return false;
        cp = cp << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::optional<std::string> fromUtf8(std::string_view utf8) {
    const Tables& t = tables();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        if (!nextCodePoint(utf8, i, cp)) return std::nullopt;
        if (cp == 0) {
            out.push_back('\0');
            continue;
        }
        const uint16_t code = cp < 0x10000 ? t.fromUnicode[cp] : 0;
        if (code == 0) return std::nullopt;
        if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

std::optional<std::string> toUtf8(std::string_view bytes) {
    const Tables& t = tables();
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        uint32_t code = b;
        if (isLeadByte(b)) {
            if (i + 1 >= bytes.size()) return std::nullopt;
            code = static_cast<uint32_t>(b) << 8 | static_cast<uint8_t>(bytes[++i]);
        }
        const uint16_t u = t.toUnicode[code];
        if (u == 0 && code != 0) return std::nullopt;
        appendUtf8(out, u);
    }
    return out;
}

}  // namespace howa::cp932
