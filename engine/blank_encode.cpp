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
    // Four records at a time, their offsets summed from the lengths, so the
    // stores need not wait on one another.
    for (; i + 4 <= n; i += 4) {
        const size_t l0 = kTable.lengths[in[i]], l1 = kTable.lengths[in[i + 1]];
        const size_t l2 = kTable.lengths[in[i + 2]], l3 = kTable.lengths[in[i + 3]];
        put(p, in[i]);
        put(p + l0, in[i + 1]);
        put(p + l0 + l1, in[i + 2]);
        put(p + l0 + l1 + l2, in[i + 3]);
        p += l0 + l1 + l2 + l3;
    }
    for (; i < n; ++i) {
        put(p, in[i]);
        p += kTable.lengths[in[i]];
    }
    return static_cast<size_t>(p - out);
}

}  // namespace howa
