// The LZH compression methods -lh5- to -lh7-: LZ77 over a sliding window with
// lazy matching, coded in blocks of static Huffman tables as LHA decoders read
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace howa::builtin {

class LzhEncoder {
public:
    // dicbit 13 is -lh5-, 15 -lh6-, 16 -lh7-. The sink takes compressed bytes.
    LzhEncoder(int dicbit, std::function<void(const uint8_t*, size_t)> sink);
    void write(const uint8_t* data, size_t n);
    void finish();

private:
    void compress(bool atEnd);
    int longestMatch(uint32_t pos, uint32_t avail, uint32_t& dist);
    void insertHash(uint32_t pos);
    void emitLiteral(uint8_t c);
    void emitMatch(uint32_t len, uint32_t dist);
    void sendBlock();
    void putBits(int n, uint32_t v);
    void putCode(uint8_t len, uint16_t code) { putBits(len, code); }
    void flushBits(bool all);
    void writePtLen(int n, int nbit, int special);
    void writeCLen();

    uint32_t window_;
    int np_, pbit_;
    std::function<void(const uint8_t*, size_t)> sink_;

    // Input: buf_[0] is absolute position base_.
    std::vector<uint8_t> buf_;
    uint32_t base_ = 0;
    uint32_t end_ = 0;   // absolute end of the input so far
    uint32_t pos_ = 0;   // next absolute position to code
    std::vector<uint32_t> head_, prev_;
    // Lazy matching state across calls.
    bool pending_ = false;
    uint32_t prevLen_ = 0, prevDist_ = 0;

    // Codes of the current block.
    std::vector<uint16_t> codeC_, codeP_;
    std::vector<uint32_t> cFreq_, pFreq_, tFreq_;
    std::vector<uint8_t> cLen_, ptLen_;
    std::vector<uint16_t> cCode_, ptCode_;

    uint64_t bitBuf_ = 0;
    int bitCount_ = 0;
    std::vector<uint8_t> out_;
};

// Code lengths of at most maxLen bits for the frequencies, forming a complete
// prefix code when two or more symbols occur. Returns the single symbol's
// index when fewer than two occur (its length stays 0), else -1.
int huffmanLengths(const std::vector<uint32_t>& freq, int maxLen, std::vector<uint8_t>& len);
// Canonical codes of the lengths, shorter first and by symbol within a length.
void canonicalCodes(const std::vector<uint8_t>& len, std::vector<uint16_t>& code);

}  // namespace howa::builtin
