// The header reader on any bytes: no crash, and the same answer whatever
// blocks the bytes arrive in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/errors.h"
#include "engine/head.h"

namespace {

// Scans the same bytes twice, first as one block and then in small blocks, and aborts when the two
// answers differ or when a header was found whose body offset lies outside the input.
struct Answer {
    bool found;
    int kind;
    int32_t size;
    bool extOk;
    std::string ext;
    int64_t body;
    bool operator==(const Answer&) const = default;
};

Answer scan(const uint8_t* data, size_t size, size_t block) {
    howa::HeaderScanner scanner;
    for (size_t at = 0; at < size; at += block)
        if (scanner.feed(data + at, std::min(block, size - at))) break;
    howa::HowaHeader h = scanner.finish();
    Answer a{h.found, h.kind(), -1, false, {}, h.bodyOffset};
    try {
        a.size = h.storedSize();
    } catch (const howa::HowaError&) {
    }
    try {
        a.extOk = h.extension(a.ext);
    } catch (const howa::HowaError&) {
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Answer whole = scan(data, size, size ? size : 1);
    // The first byte picks blocks of 1 to 13 bytes: 27 % 13 is 1, so 27 gives blocks of 2. Empty
    // input takes 1, as there is no byte to read.
    size_t block = size ? 1 + data[0] % 13 : 1;
    if (!(scan(data, size, block) == whole)) std::abort();
    if (whole.found && (whole.body < 0 || static_cast<size_t>(whole.body) > size)) std::abort();
    return 0;
}
