/*
 * Finds the content's bounds once, in the constructor, and keeps later reads from passing the end.
 * pos_ mirrors the file's own position for sequential reads, so each change to it is paired with a
 * seek or a read. readText and seekText work in chunks and step back to the last whole character.
 */
#include "converted_input.h"

#include <algorithm>
#include <vector>

namespace howa {

ConvertedInput::ConvertedInput(const std::string& path) : file_(path) {
    uint8_t head[4096];
    size_t got = file_.readAt(head, sizeof head, 0);
    size_t bom = 0;
    form_ = detectTextForm(head, got, bom);
    begin_ = static_cast<int64_t>(bom);
    end_ = std::max<int64_t>(begin_, file_.size());
    uint8_t tail[4];
    const auto tailSize = static_cast<size_t>(std::min<int64_t>(4, end_ - begin_));
    if (tailSize > 0 && file_.readAt(tail, tailSize, end_ - static_cast<int64_t>(tailSize)) == tailSize)
        end_ -= static_cast<int64_t>(finalLineBreak(form_, tail, tailSize));
    pos_ = begin_;
    file_.seek(pos_);
}

size_t ConvertedInput::read(void* buffer, size_t n) {
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), end_ - pos_));
    size_t got = n ? file_.read(buffer, n) : 0;
    pos_ += static_cast<int64_t>(got);
    return got;
}

size_t ConvertedInput::readAt(void* buffer, size_t n, int64_t offset) {
    // Without this the difference below could be negative and become a huge size_t.
    if (offset >= end_) return 0;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), end_ - offset));
    return file_.readAt(buffer, n, offset);
}

size_t ConvertedInput::readText(uint8_t* buffer, size_t n) {
    if (form_ == TextForm::Cp932) return read(buffer, n);
    // Every character gives at most as many bytes of text as it takes, so
    // the text of n input bytes fits; the tail of a cut character is read
    // again next time.
    std::vector<uint8_t> raw(n > 32 ? n - 16 : 16);
    const int64_t at = pos_;
    size_t got = read(raw.data(), raw.size());
    if (got == 0) return 0;
    // At the content's end nothing more can complete a character, so all is taken; elsewhere, 48
    // bytes whose last one begins a character give 47, and the next read starts at that byte.
    size_t whole = pos_ == end_ ? got : textBoundary(form_, raw.data(), got);
    if (whole == 0) whole = got;  // no boundary in reach: take the bytes as they are
    if (whole < got) {
        pos_ = at + static_cast<int64_t>(whole);
        file_.seek(pos_);
    }
    return toCp932Text(form_, raw.data(), whole, buffer);
}

void ConvertedInput::seekText(int64_t textOffset) {
    if (form_ == TextForm::Cp932) {
        pos_ = std::min(end_, begin_ + textOffset);
        file_.seek(pos_);
        return;
    }
    // Text length need not match input length, so the offset is reached by measuring from the
    // start, chunk by chunk.
    pos_ = begin_;
    file_.seek(pos_);
    std::vector<uint8_t> raw(64 * 1024);
    uint64_t left = static_cast<uint64_t>(textOffset);
    while (left > 0) {
        const int64_t at = pos_;
        size_t got = read(raw.data(), raw.size());
        if (got == 0) return;
        size_t whole = pos_ == end_ ? got : textBoundary(form_, raw.data(), got);
        if (whole == 0) whole = got;
        uint64_t made = 0;
        size_t used = inputForText(form_, raw.data(), whole, left, made);
        // Capped, so that a made above left cannot wrap the unsigned value.
        left -= std::min(left, made);
        pos_ = at + static_cast<int64_t>(used);
        file_.seek(pos_);
        // With no input used, another turn would read the same bytes forever.
        if (used == 0) return;
    }
}

}  // namespace howa
