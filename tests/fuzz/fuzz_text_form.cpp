// Editor forms on any bytes: the transcoder stays within its bound, its fast
// path gives the reference text, and a block cut where the decoder cuts
// gives the same text as the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/text_form.h"

namespace {

std::vector<uint8_t> text(howa::TextForm form, const uint8_t* in, size_t n, bool scalar) {
    std::vector<uint8_t> out(n + 16 + 64, 0xA5);
    size_t m = scalar ? howa::toCp932TextScalar(form, in, n, out.data()) : howa::toCp932Text(form, in, n, out.data());
    if (m > n) std::abort();  // no character makes more text than it takes
    for (size_t k = n + 16; k < out.size(); ++k)
        if (out[k] != 0xA5) std::abort();  // written past the bound
    out.resize(m);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto form = static_cast<howa::TextForm>(1 + data[0] % 3);  // Utf8, Utf16Le, Utf16Be
    const size_t cutAt = data[1];
    data += 2;
    size -= 2;
    std::vector<uint8_t> whole = text(form, data, size, false);
    if (whole != text(form, data, size, true)) std::abort();

    const size_t at = size ? (cutAt * 257) % (size + 1) : 0;
    size_t cut = howa::separatorCut(form, data, at, true);
    if (cut == 0) cut = howa::textBoundary(form, data, at);
    if (cut > at) std::abort();
    std::vector<uint8_t> joined = text(form, data, cut, false);
    std::vector<uint8_t> rest = text(form, data + cut, size - cut, false);
    joined.insert(joined.end(), rest.begin(), rest.end());
    if (joined != whole) std::abort();
    return 0;
}
