#include "blank_codec.h"
#include "cp932.h"

namespace howa {

size_t blankDecodeScalar(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    uint32_t value = s.value, digits = s.digits;
    int lead = s.pendingLead;
    uint64_t records = s.records;
    uint8_t* o = out;
    size_t i = 0;

    // A record's digit: SP is 0, every other character 1 (a two-byte character
    // counts once). More than 30 digits, or a value over 255, is no byte.
    auto digit = [&](uint32_t bit) {
        value = value << 1 | bit;
        ++digits;
        return value <= 255 && digits <= 30;
    };
    auto closeRecord = [&] {
        *o++ = static_cast<uint8_t>(value);
        ++records;
        value = 0;
        digits = 0;
    };

    bool ok = true;
    for (; i < n && ok; ++i) {
        uint8_t b = in[i];
        if (lead >= 0) {
            int l = lead;
            lead = -1;
            if (cp932::isTrailByte(b)) {
                if (l == 0x81 && b == 0x40) closeRecord();
                else ok = digit(1);
                continue;
            }
            // A lead byte without a trail is a character of its own.
            if (!(ok = digit(1))) break;
        }
        if (b == 0x20) ok = digit(0);
        else if (cp932::isLeadByte(b)) lead = b;
        else ok = digit(1);
    }

    s.value = value;
    s.digits = digits;
    s.pendingLead = lead;
    s.records = records;
    if (!ok) s.damaged = true;
    return static_cast<size_t>(o - out);
}

size_t blankDecode(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    return blankDecodeScalar(s, in, n, out);
}

}  // namespace howa
