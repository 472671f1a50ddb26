// The blank-text body codec: bytes to records and back, block by block. File
// reading and writing stay outside; the caller owns the buffers.
//
//   encode: size_t n = blankEncode(in, len, out);      // out holds blankEncodeBound(len)
//   decode: BlankDecodeState s;                          // carries a record cut by a block end
//           size_t n = blankDecode(s, in, len, out);     // out holds blankDecodeBound(len)
//           ... more blocks ...; blankDecodeComplete(s) // no record left open
#pragma once

#include <cstddef>
#include <cstdint>

namespace howa {

// A record is at most 8 digits and the IDSP; the encoder stores 16 bytes per
// record and advances by the record's length, so it needs 16 bytes of slack.
constexpr size_t blankEncodeBound(size_t n) { return n * 10 + 16; }
size_t blankEncode(const uint8_t* in, size_t n, char* out);

struct BlankDecodeState {
    uint32_t value = 0;     // digits of the open record so far
    uint32_t digits = 0;
    int pendingLead = -1;   // a CP932 lead byte whose trail is in the next block
    uint64_t records = 0;   // records completed
    bool damaged = false;   // a record over 255 or of more than 30 digits
};

// The shortest record is a bare IDSP (2 bytes).
constexpr size_t blankDecodeBound(size_t n) { return n / 2 + 2; }

// Decodes body bytes; returns the number of bytes written to out. Stops early,
// with state.damaged set, at a record that cannot be a byte.
size_t blankDecode(BlankDecodeState& state, const uint8_t* in, size_t n, uint8_t* out);

// The body ended cleanly: the last record was closed by its IDSP.
inline bool blankDecodeComplete(const BlankDecodeState& s) {
    return !s.damaged && s.digits == 0 && s.pendingLead < 0;
}

// The portable reference decoder; blankDecode may take a faster path.
size_t blankDecodeScalar(BlankDecodeState& state, const uint8_t* in, size_t n, uint8_t* out);

// The window kernels behind blankDecode, for tests and benchmarks: each one
// gives the scalar result. blankDecode uses the best one the CPU has.
enum class BlankKernel { Portable, Sse2, Avx2, Avx512, Wasm };  // Wasm: WebAssembly SIMD
bool blankKernelAvailable(BlankKernel kernel);
size_t blankDecodeWith(BlankKernel kernel, BlankDecodeState& state, const uint8_t* in, size_t n, uint8_t* out);

}  // namespace howa
