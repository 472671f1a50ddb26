// Writing blank text into an output in page-cache-friendly writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "file_io.h"

namespace howa {

// Encodes bytes and writes their text in writes that end at multiples of
// 512 KiB in the output: the page cache then takes each write as one large
// folio instead of pieces cut at every unaligned edge, which made a whole
// conversion about a tenth cheaper than writing each block's text as it came.
// Up to one write's text waits here; what a piece encodes past the write size
// moves to the front for the next one. Pieces of 16 KiB keep that move short,
// and an input block of 64 KiB, its text and the move stay in the core's L2
// cache (1 MiB here) until written.
//
// The output may be moved or written elsewhere between calls: the waiting
// text always goes at its end.
class TextWriter {
public:
    // The buffer is sized for at most input bytes behind leading bytes of
    // text, and left uncleared: a batch of small files spent more on clearing
    // 700 KiB per file than on encoding them.
    TextWriter(uint64_t input, size_t leading);

    // Text as it is (a header), then the text of n bytes.
    void put(AtomicOutput& out, const char* text, size_t n);
    void encode(AtomicOutput& out, const uint8_t* data, size_t n);
    // Writes what waits.
    void flush(AtomicOutput& out);
    // Forgets what waits (for a new output).
    void drop() { filled_ = 0; }
    size_t waiting() const { return filled_; }

private:
    // Writes up to the next edge once the text reaches it.
    void writeFull(AtomicOutput& out);

    std::unique_ptr<char[]> text_;
    size_t size_;
    size_t filled_ = 0;
};

}  // namespace howa
