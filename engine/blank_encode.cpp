#include <array>
#include <cstring>

#include "blank_codec.h"

namespace howa {
namespace {

struct Record {
    char bytes[16];
    uint8_t length;
};

// One record per byte value: its digits as SP/TAB, then IDSP, padded to 16.
constexpr std::array<Record, 256> makeTable() {
    std::array<Record, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Record r{};
        int top = 7;
        while (top > 0 && !((v >> top) & 1)) --top;
        uint8_t n = 0;
        for (int bit = top; bit >= 0; --bit) r.bytes[n++] = ((v >> bit) & 1) ? '\x09' : '\x20';
        r.bytes[n++] = '\x81';
        r.bytes[n++] = '\x40';
        r.length = n;
        table[static_cast<size_t>(v)] = r;
    }
    return table;
}

constexpr std::array<Record, 256> kTable = makeTable();

}  // namespace

size_t blankEncode(const uint8_t* in, size_t n, char* out) {
    char* p = out;
    for (size_t i = 0; i < n; ++i) {
        const Record& r = kTable[in[i]];
        std::memcpy(p, r.bytes, 16);  // one unaligned store; the padding is overwritten next
        p += r.length;
    }
    return static_cast<size_t>(p - out);
}

}  // namespace howa
