// The body decoder on any bytes: no crash, no write past the output bound,
// and the same bytes and state whether fed whole or in odd blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/blank_codec.h"

namespace {

struct Result {
    std::vector<uint8_t> out;
    howa::BlankDecodeState state;
};

Result decode(const uint8_t* data, size_t size, size_t block, bool scalar) {
    Result r;
    std::vector<uint8_t> buf;
    for (size_t at = 0; at < size && !r.state.damaged; at += block) {
        size_t n = std::min(block, size - at);
        buf.assign(howa::blankDecodeBound(n), 0);
        size_t m = scalar ? howa::blankDecodeScalar(r.state, data + at, n, buf.data())
                          : howa::blankDecode(r.state, data + at, n, buf.data());
        if (m > howa::blankDecodeBound(n)) std::abort();
        r.out.insert(r.out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(m));
    }
    return r;
}

bool same(const Result& a, const Result& b) {
    // Once damaged, how far each path got before noticing may differ; the
    // verdict may not.
    if (a.state.damaged || b.state.damaged) return a.state.damaged == b.state.damaged;
    return a.out == b.out && a.state.records == b.state.records && a.state.value == b.state.value &&
           a.state.digits == b.state.digits && a.state.pendingLead == b.state.pendingLead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t block = size ? 1 + data[0] % 97 : 1;
    Result reference = decode(data, size, size ? size : 1, true);
    if (!same(decode(data, size, size ? size : 1, false), reference)) std::abort();
    if (!same(decode(data, size, block, false), reference)) std::abort();
    if (!same(decode(data, size, block, true), reference)) std::abort();
    return 0;
}
