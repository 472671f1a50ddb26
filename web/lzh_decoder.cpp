/*
 * Unpacks an LZH stream of Huffman-coded blocks into a sliding window and passes the bytes to a
 * sink. run() reads each block's code tables, then decodes literals and matches until the original
 * size is reached. Tables and data share one bit reader, so every field must be read in stream
 * order. Bad codes or impossible distances end the run with false, though parts already flushed
 * have reached the sink.
 */
#include "lzh_decoder.h"

namespace howa::web {
namespace {

// The 510 symbols are 256 literals and 254 match lengths, 3 to 256.
constexpr int kNC = 510, kNT = 19, kTBit = 5, kCBit = 9;
constexpr int kMinMatch = 3;

}  // namespace

LzhDecoder::LzhDecoder(int dicbit, std::function<void(const uint8_t*, size_t)> sink)
    : dicbit_(dicbit), np_(dicbit + 1), pbit_(dicbit >= 15 ? 5 : 4), sink_(std::move(sink)), in_(1 << 16) {}

uint32_t LzhDecoder::peek(int n) {
    while (bitCount_ < n) {
        if (inAt_ == inEnd_) {
            inAt_ = 0;
            inEnd_ = pastEnd_ ? 0 : more_(in_.data(), in_.size());
            if (inEnd_ == 0) {
                pastEnd_ = true;
                // Zeros past the end: a stream cut short shows as a bad code
                // or as too few bytes, never as a read past the buffer.
                bitBuf_ <<= 8;
                bitCount_ += 8;
                continue;
            }
        }
        // New bytes enter at the low end, so the oldest unread bits are the highest. With 3 bits
        // left, peek(16) loads two bytes, making 19, and shifts right by 3.
        bitBuf_ = bitBuf_ << 8 | in_[inAt_++];
        bitCount_ += 8;
    }
    return n == 0 ? 0 : static_cast<uint32_t>(bitBuf_ >> (bitCount_ - n)) & ((1u << n) - 1);
}

void LzhDecoder::drop(int n) { bitCount_ -= n; }

// Canonical codes as LHA assigns them: shorter first, by symbol within a length.
bool LzhDecoder::build(Table& t) {
    t.single = -1;
    // Indexed by the next 16 bits: each code fills every entry that begins with it. Lengths 1, 2,
    // 2 give symbol 0 entries 0 to 32767, symbol 1 the next 16384 and symbol 2 the rest. Entries
    // left at 0xFFFF belong to no code.
    t.lookup.assign(1 << 16, 0xFFFF);
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (size_t s = 0; s < t.len.size(); ++s) {
            if (t.len[s] != length) continue;
            const uint32_t span = 1u << (16 - length);
            const uint32_t first = code << (16 - length);
            // More codes than the lengths leave room for would run past the table.
            if (first + span > (1u << 16)) return false;
            for (uint32_t k = 0; k < span; ++k) t.lookup[first + k] = static_cast<uint16_t>(s);
            ++code;
        }
        code <<= 1;
    }
    return true;
}

int LzhDecoder::decode(const Table& t) {
    if (t.single >= 0) return t.single;
    // Looks 16 bits ahead even for a short code, so the last codes of a good stream may reach into
    // the zeros past the end. Only the code's own length is then dropped.
    const uint16_t s = t.lookup[peek(16)];
    if (s == 0xFFFF) return -1;
    drop(t.len[s]);
    return s;
}

bool LzhDecoder::readPtLen(Table& t, int nn, int nbit, int special) {
    const int n = static_cast<int>(bits(nbit));
    t.len.assign(static_cast<size_t>(nn), 0);
    // A count of 0 means a single symbol, which decode() returns without using any bits.
    if (n == 0) {
        const int c = static_cast<int>(bits(nbit));
        if (c >= nn) return false;
        t.single = c;
        return true;
    }
    if (n > nn) return false;
    int i = 0;
    while (i < n) {
        int c = static_cast<int>(peek(3));
        // Lengths from 7 up continue with one bits, closed by a zero: 111 110 is 9. Above 16 the
        // table could not hold them.
        if (c == 7) {
            drop(3);
            while (peek(1) == 1) {
                drop(1);
                if (++c > 16) return false;
            }
            drop(1);
        } else {
            drop(3);
        }
        t.len[static_cast<size_t>(i++)] = static_cast<uint8_t>(c);
        // i has already moved on, so with special 3 this runs after the third length; -1 never
        // matches.
        if (i == special) {
            int zeros = static_cast<int>(bits(2));
            while (zeros-- > 0 && i < nn) t.len[static_cast<size_t>(i++)] = 0;
        }
    }
    return build(t);
}

bool LzhDecoder::readCLen() {
    const int n = static_cast<int>(bits(kCBit));
    c_.len.assign(kNC, 0);
    if (n == 0) {
        const int c = static_cast<int>(bits(kCBit));
        if (c >= kNC) return false;
        c_.single = c;
        return true;
    }
    if (n > kNC) return false;
    int i = 0;
    while (i < n) {
        const int c = decode(pt_);
        if (c < 0) return false;
        if (c <= 2) {
            // Symbol 0 is one zero length, 1 is 3 to 18 of them, 2 is 20 or more. Higher symbols
            // are a length plus 2.
            int count = c == 0 ? 1 : c == 1 ? static_cast<int>(bits(4)) + 3 : static_cast<int>(bits(kCBit)) + 20;
            if (i + count > kNC) return false;
            while (count-- > 0) c_.len[static_cast<size_t>(i++)] = 0;
        } else {
            c_.len[static_cast<size_t>(i++)] = static_cast<uint8_t>(c - 2);
        }
    }
    return build(c_);
}

bool LzhDecoder::run(uint64_t original, const std::function<size_t(uint8_t*, size_t)>& more) {
    more_ = more;
    const size_t window = size_t{1} << dicbit_;
    // Twice the window, so a match copies within one buffer; flushed in halves.
    std::vector<uint8_t> buf(window * 2);
    size_t at = 0, flushed = 0;
    uint64_t made = 0;
    auto flush = [&] {
        if (at > flushed) sink_(buf.data() + flushed, at - flushed);
        flushed = at;
        // A match adds at most 256 bytes, so below this mark the next one still fits. With a
        // 4096-byte window the mark is 7936: bytes 3840 to 7935 move to the front and writing goes
        // on at 4096.
        if (at >= window * 2 - 256) {
            std::copy(buf.begin() + static_cast<std::ptrdiff_t>(at - window), buf.begin() + static_cast<std::ptrdiff_t>(at),
                      buf.begin());
            at = flushed = window;
        }
    };
    uint32_t left = 0;
    while (made < original) {
        if (left == 0) {
            left = bits(16);
            if (left == 0 && pastEnd_) return false;
            // pt_ serves twice: first for the code that readCLen() reads its lengths with, then
            // for the match distances. The order cannot change.
            if (!readPtLen(pt_, kNT, kTBit, 3) || !readCLen() || !readPtLen(pt_, np_, pbit_, -1)) return false;
            if (pastEnd_ && bitCount_ < 0) return false;
        }
        --left;
        const int c = decode(c_);
        if (c < 0) return false;
        if (c < 256) {
            buf[at++] = static_cast<uint8_t>(c);
            ++made;
        } else {
            const uint32_t length = static_cast<uint32_t>(c - 256 + kMinMatch);
            const int k = decode(pt_);
            if (k < 0) return false;
            // k is the bit length of p, whose top bit is implied. For k = 4 and the bits 101, p is
            // 8 + 5 = 13 and the distance 14.
            uint32_t p = k == 0 ? 0 : (1u << (k - 1)) | bits(k - 1);
            const size_t dist = p + 1;
            // A match may not reach back before the first byte made or beyond the window, nor run
            // past the original size.
            if (dist > made || dist > window || made + length > original) return false;
            // Copied byte by byte, since source and target may overlap: distance 1 repeats the
            // last byte.
            for (uint32_t j = 0; j < length; ++j, ++at) buf[at] = buf[at - dist];
            made += length;
        }
        if (at >= window * 2 - 256) flush();
    }
    // Sends what is left below the mark.
    flush();
    return !pastEnd_ || bitCount_ >= 0;
}

}  // namespace howa::web
