/*
 * Gathers encoded text in one buffer and writes it out each time it reaches the output's next 512
 * KiB edge. put and encode append and then call writeFull; flush has to follow the last of them,
 * or the rest stays unwritten.
 */
#include "text_writer.h"

#include <algorithm>
#include <cstring>

#include "blank_codec.h"

namespace howa {
namespace {

constexpr size_t kPiece = 16 * 1024;
constexpr size_t kWrite = 512 * 1024;

}  // namespace

TextWriter::TextWriter(uint64_t input, size_t leading)
    // In 64 bits: ten times a size near 1 GiB passes 32.
    : size_(static_cast<size_t>(std::min<uint64_t>(kWrite, leading + input * 10 + 16)) +
            blankEncodeBound(static_cast<size_t>(std::min<uint64_t>(kPiece, input)))) {
    text_.reset(new char[size_]);
}

void TextWriter::put(AtomicOutput& out, const char* text, size_t n) {
    std::memcpy(text_.get() + filled_, text, n);
    filled_ += n;
    writeFull(out);
}

void TextWriter::encode(AtomicOutput& out, const uint8_t* data, size_t n) {
    for (size_t at = 0; at < n; at += kPiece) {
        // Fewer than kWrite bytes wait here after writeFull, so a full-size buffer still has room
        // for one more piece's bound.
        filled_ += blankEncode(data + at, std::min(kPiece, n - at), text_.get() + filled_);
        writeFull(out);
    }
}

void TextWriter::writeFull(AtomicOutput& out) {
    for (;;) {
        // With 500 KiB already in the output this gives 12 KiB; on an exact multiple it gives the
        // full 512 KiB, never zero.
        const auto edge = static_cast<size_t>(kWrite - out.size() % kWrite);
        if (filled_ < edge) return;
        out.write(text_.get(), edge);
        filled_ -= edge;
        std::memmove(text_.get(), text_.get() + edge, filled_);
    }
}

void TextWriter::flush(AtomicOutput& out) {
    if (filled_ > 0) out.write(text_.get(), filled_);
    filled_ = 0;
}

}  // namespace howa
