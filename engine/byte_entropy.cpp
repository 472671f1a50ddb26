/*
 * Sums Shannon entropy over a histogram of the 256 byte values.
 */
#include "byte_entropy.h"

#include <cmath>

namespace howa {

double byteEntropyBits(const uint8_t* data, size_t n) {
    if (n == 0) return 0;
    uint32_t counts[256] = {};
    for (size_t i = 0; i < n; ++i) ++counts[data[i]];
    double bits = 0;
    // Absent values are skipped because log2(0) would make the sum NaN.
    for (uint32_t c : counts)
        if (c) {
            const double q = static_cast<double>(c) / static_cast<double>(n);
            bits -= q * std::log2(q);
        }
    return bits;
}

}  // namespace howa
