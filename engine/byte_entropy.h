// How random a run of bytes looks, for the guesses made before packing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace howa {

// Order-0 entropy of the bytes, in bits per byte (0 to 8).
double byteEntropyBits(const uint8_t* data, size_t n);

}  // namespace howa
