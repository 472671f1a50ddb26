#include <array>
#include <cstring>

#include "blank_codec.h"

namespace howa {
namespace {

// One record per byte value: its digits as SP/TAB, then IDSP, padded to 16.
struct alignas(16) Record {
    char bytes[16];
};

struct Table {
    std::array<Record, 256> records{};
    std::array<uint8_t, 256> lengths{};
};

constexpr Table makeTable() {
    Table t{};
    for (int v = 0; v < 256; ++v) {
        Record r{};
        int top = 7;
        while (top > 0 && !((v >> top) & 1)) --top;
        uint8_t n = 0;
        for (int bit = top; bit >= 0; --bit) r.bytes[n++] = ((v >> bit) & 1) ? '\x09' : '\x20';
        r.bytes[n++] = '\x81';
        r.bytes[n++] = '\x40';
        t.records[static_cast<size_t>(v)] = r;
        t.lengths[static_cast<size_t>(v)] = n;
    }
    return t;
}

constexpr Table kTable = makeTable();

inline void put(char* at, uint8_t v) {
    std::memcpy(at, kTable.records[v].bytes, 16);  // one unaligned store; the padding is overwritten next
}

}  // namespace

size_t blankEncode(const uint8_t* in, size_t n, char* out) {
    char* p = out;
    size_t i = 0;
    // Eight records at a time: their offsets are the byte-wise prefix sums of
    // their lengths (each <= 10, so every sum fits a byte), which frees the
    // stores from waiting on one another.
    for (; i + 8 <= n; i += 8) {
        const uint8_t* b = in + i;
        uint64_t lengths = 0;
        for (int k = 0; k < 8; ++k) lengths |= uint64_t{kTable.lengths[b[k]]} << (8 * k);
        const uint64_t ends = lengths * 0x0101010101010101ull;
        const uint64_t starts = ends << 8;
        for (int k = 0; k < 8; ++k) put(p + ((starts >> (8 * k)) & 0xFF), b[k]);
        p += ends >> 56;
    }
    for (; i < n; ++i) {
        put(p, in[i]);
        p += kTable.lengths[in[i]];
    }
    return static_cast<size_t>(p - out);
}

}  // namespace howa
