// Decoding of the LZH methods our encoder writes: -lh5-, -lh6-, -lh7-
// (static Huffman blocks over a sliding window) and -lh0- (stored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace howa::web {

class LzhDecoder {
public:
    // dicbit 13, 15 or 16; sink takes the decoded bytes.
    LzhDecoder(int dicbit, std::function<void(const uint8_t*, size_t)> sink);
    // Decodes until original bytes came out, pulling packed bytes through
    // more (which answers 0 at their end). False on a damaged stream.
    bool run(uint64_t original, const std::function<size_t(uint8_t*, size_t)>& more);

private:
    struct Table {
        std::vector<uint8_t> len;
        std::vector<uint16_t> lookup;  // by the next 16 bits: symbol
        int single = -1;               // the one symbol of a table without codes
    };
    uint32_t peek(int n);
    void drop(int n);
    uint32_t bits(int n) {
        uint32_t v = peek(n);
        drop(n);
        return v;
    }
    bool build(Table& t);
    int decode(const Table& t);
    bool readPtLen(Table& t, int nn, int nbit, int special);
    bool readCLen();

    int dicbit_, np_, pbit_;
    std::function<void(const uint8_t*, size_t)> sink_;
    std::function<size_t(uint8_t*, size_t)> more_;
    std::vector<uint8_t> in_;
    size_t inAt_ = 0, inEnd_ = 0;
    uint64_t bitBuf_ = 0;
    int bitCount_ = 0;
    bool pastEnd_ = false;
    Table c_, pt_;
};

}  // namespace howa::web
