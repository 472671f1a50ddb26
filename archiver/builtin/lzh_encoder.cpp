/*
 * Codes input bytes as literals and matches and packs them block by block. Input collects in buf_,
 * compress finds matches through hash chains and queues them in codeC_ and codeP_, and sendBlock
 * turns the queue into Huffman tables and bits, which flushBits hands to the sink. Positions are
 * absolute, so buf_ is indexed with base_ taken off, and the chains outlive blocks and writes.
 * finish must come once, after the last write, because it ends the bit stream on a byte.
 */
#include "lzh_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>

namespace howa::builtin {
namespace {

constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1;  // 510 literal and length codes
constexpr int kNT = 19;                               // code-length codes
constexpr int kTBit = 5, kCBit = 9;
constexpr int kMaxCodeLen = 16;
// A block's code count goes out in 16 bits, so this must stay below 65536.
constexpr size_t kBlockCodes = 16384;
constexpr int kHashBits = 16;
// Search effort: chain steps, the length that ends a search, the length above
// which the next position is not tried, the length that cuts the chain short.
constexpr int kMaxChain = 64;
constexpr uint32_t kNiceLen = 128;
constexpr uint32_t kMaxLazy = 128;
constexpr uint32_t kGoodLen = 32;
// A three-byte match this far back costs more than its three literals.
constexpr uint32_t kTooFar = 4096;
constexpr size_t kChunk = 1 << 18;

int bitLength(uint32_t v) {
    int n = 0;
    while (v) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The literal and length code lengths up to the last one in use.
int usedLengths(const std::vector<uint8_t>& len) {
    int n = static_cast<int>(len.size());
    while (n > 0 && len[static_cast<size_t>(n) - 1] == 0) --n;
    return n;
}

// The first n code lengths as the code-length table sends them, one
// send(symbol, extraBits, extra) each: a length k is symbol k + 2; a run of
// zeros is symbol 0 per zero for one or two, symbol 1 and 4 bits of
// count - 3 up to 18, symbol 0 then an 18-run for 19, and symbol 2 and
// kCBit bits of count - 20 from 20 on. Counting the symbols and writing them
// walk alike, so the table's frequencies match what is written.
template <typename Send>
void walkCodeLengths(const std::vector<uint8_t>& len, int n, Send send) {
    int i = 0;
    while (i < n) {
        const int k = len[static_cast<size_t>(i++)];
        if (k != 0) {
            send(static_cast<size_t>(k) + 2, 0, 0u);
            continue;
        }
        int count = 1;
        while (i < n && len[static_cast<size_t>(i)] == 0) {
            ++i;
            ++count;
        }
        if (count <= 2) {
            for (int j = 0; j < count; ++j) send(size_t{0}, 0, 0u);
        } else if (count <= 18) {
            send(size_t{1}, 4, static_cast<uint32_t>(count - 3));
        } else if (count == 19) {
            send(size_t{0}, 0, 0u);
            send(size_t{1}, 4, 15u);
        } else {
            // n ends on a used length, so a run is at most 509 zeros and count - 20 at most 489,
            // within nine bits.
            send(size_t{2}, kCBit, static_cast<uint32_t>(count - 20));
        }
    }
}

uint32_t hash3(const uint8_t* p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

int huffmanLengths(const std::vector<uint32_t>& freq, int maxLen, std::vector<uint8_t>& len) {
    len.assign(freq.size(), 0);
    std::vector<int> leaves;
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i]) leaves.push_back(static_cast<int>(i));
    // A block without matches has no distance frequencies; 0 then makes sendBlock name symbol 0 as
    // the only one.
    if (leaves.empty()) return 0;
    if (leaves.size() == 1) return leaves[0];

    // Tree nodes: leaves first, then the internal nodes in order of making.
    size_t m = leaves.size();
    std::vector<uint64_t> weight(2 * m - 1);
    std::vector<int> left(2 * m - 1, -1), right(2 * m - 1, -1);
    using Item = std::pair<uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    for (size_t i = 0; i < m; ++i) {
        weight[i] = freq[static_cast<size_t>(leaves[i])];
        heap.push({weight[i], static_cast<int>(i)});
    }
    size_t next = m;
    while (heap.size() > 1) {
        auto a = heap.top();
        heap.pop();
        auto b = heap.top();
        heap.pop();
        weight[next] = a.first + b.first;
        left[next] = a.second;
        right[next] = b.second;
        heap.push({weight[next], static_cast<int>(next)});
        ++next;
    }
    std::vector<int> depth(2 * m - 1, 0);
    // A parent is made after its children and so has the higher index; going down from the root at
    // 2m - 2, a node's depth is set before it is passed on.
    for (size_t n = 2 * m - 2; n >= m; --n) {
        depth[static_cast<size_t>(left[n])] = depth[n] + 1;
        depth[static_cast<size_t>(right[n])] = depth[n] + 1;
    }
    std::vector<uint32_t> count(static_cast<size_t>(maxLen) + 2, 0);
    for (size_t i = 0; i < m; ++i) ++count[static_cast<size_t>(std::min(depth[i], maxLen))];
    // Lengths cut to maxLen over-fill the code space; move leaves down until
    // the code is exactly complete again.
    uint64_t full = uint64_t{1} << maxLen, cum = 0;
    for (int i = 1; i <= maxLen; ++i) cum += static_cast<uint64_t>(count[static_cast<size_t>(i)]) << (maxLen - i);
    while (cum > full) {
        // One leaf leaves maxLen and a shorter leaf becomes two one bit longer, which keeps the
        // leaf count and frees one unit of code space. With maxLen 3, depths 1, 2, 3, 4, 4 are cut
        // to 1, 2, 3, 3, 3 and fill 4 + 2 + 3 = 9 of 8 units; the lengths then become 1, 3, 3, 3,
        // 3, exactly 8.
        --count[static_cast<size_t>(maxLen)];
        for (int i = maxLen - 1; i > 0; --i)
            if (count[static_cast<size_t>(i)]) {
                --count[static_cast<size_t>(i)];
                count[static_cast<size_t>(i) + 1] += 2;
                break;
            }
        --cum;
    }
    // The longest codes go to the rarest symbols.
    std::vector<int> order(leaves);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return freq[static_cast<size_t>(a)] < freq[static_cast<size_t>(b)]; });
    size_t k = 0;
    for (int l = maxLen; l >= 1; --l)
        for (uint32_t c = count[static_cast<size_t>(l)]; c > 0; --c) len[static_cast<size_t>(order[k++])] = static_cast<uint8_t>(l);
    return -1;
}

void canonicalCodes(const std::vector<uint8_t>& len, std::vector<uint16_t>& code) {
    uint32_t count[kMaxCodeLen + 2] = {}, start[kMaxCodeLen + 2] = {};
    for (uint8_t l : len) ++count[l];
    start[1] = 0;
    // Lengths 1, 2, 2 give start[2] = (0 + 1) << 1 = 2, hence the codes 0, 10 and 11.
    for (int i = 1; i <= kMaxCodeLen; ++i) start[i + 1] = (start[i] + count[i]) << 1;
    code.assign(len.size(), 0);
    for (size_t i = 0; i < len.size(); ++i)
        if (len[i]) code[i] = static_cast<uint16_t>(start[len[i]]++);
}

// A distance is coded by its bit length, 0 to dicbit, which makes np_ symbols; from dicbit 15 on
// their number, 16 or 17, no longer fits four bits.
LzhEncoder::LzhEncoder(int dicbit, std::function<void(const uint8_t*, size_t)> sink)
    : window_(1u << dicbit), np_(dicbit + 1), pbit_(dicbit >= 15 ? 5 : 4), sink_(std::move(sink)),
      head_(size_t{1} << kHashBits, 0), prev_(window_, 0), cFreq_(kNC, 0), pFreq_(static_cast<size_t>(np_), 0),
      tFreq_(kNT, 0) {
    codeC_.reserve(kBlockCodes);
    codeP_.reserve(kBlockCodes);
}

void LzhEncoder::write(const uint8_t* data, size_t n) {
    while (n > 0) {
        size_t take = std::min(n, kChunk);
        // Keep one window of history before the next position to code.
        if (pos_ - base_ > window_ + kChunk) {
            // The byte at pos_ - 1 may still be pending and matches reach back at most window_ -
            // 1, so all that is needed stays. Waiting until over kChunk bytes can go keeps the
            // move of the rest rare.
            uint32_t drop = pos_ - window_ - base_;
            buf_.erase(buf_.begin(), buf_.begin() + drop);
            base_ += drop;
        }
        buf_.insert(buf_.end(), data, data + take);
        end_ += static_cast<uint32_t>(take);
        data += take;
        n -= take;
        compress(false);
    }
}

void LzhEncoder::finish() {
    compress(true);
    sendBlock();
    flushBits(true);
}

void LzhEncoder::insertHash(uint32_t pos) {
    uint32_t h = hash3(&buf_[pos - base_]);
    // prev_ is a ring: this slot held pos - window_, which is out of reach from here on. Positions
    // must come in rising order, or a chain would not run from near to far.
    prev_[pos & (window_ - 1)] = head_[h];
    head_[h] = pos + 1;
}

int LzhEncoder::longestMatch(uint32_t pos, uint32_t avail, uint32_t& dist) {
    const uint8_t* cur = &buf_[pos - base_];
    // Only a match longer than the pending one counts; without one, 0 is returned and dist stays
    // untouched.
    uint32_t best = prevLen_ >= kMinMatch ? prevLen_ : kMinMatch - 1;
    if (best >= avail) return 0;  // nothing longer fits before the end
    uint32_t found = 0;
    int chain = prevLen_ >= kGoodLen ? kMaxChain / 4 : kMaxChain;
    uint32_t cand = head_[hash3(cur)];
    uint32_t limit = window_ - 1;
    uint32_t nice = std::min(kNiceLen, avail);
    while (cand && chain-- > 0) {
        uint32_t c = cand - 1;
        uint32_t d = pos - c;
        if (d > limit || c < base_) break;
        const uint8_t* p = &buf_[c - base_];
        // A candidate that differs at index best cannot be longer than best, so it is dropped
        // before a full comparison; best < avail keeps the index inside the input.
        if (p[best] == cur[best] && p[0] == cur[0] && p[1] == cur[1]) {
            uint32_t l = 0;
            while (l + 8 <= avail) {
                uint64_t x, y;
                std::memcpy(&x, p + l, 8);
                std::memcpy(&y, cur + l, 8);
                if (x != y) {
                    // On a little-endian machine the lowest differing bit lies in the first
                    // differing byte: bit 21 means two equal bytes.
                    l += static_cast<uint32_t>(__builtin_ctzll(x ^ y) >> 3);
                    goto counted;
                }
                l += 8;
            }
            while (l < avail && p[l] == cur[l]) ++l;
        counted:
            if (l > avail) l = avail;
            if (l > best) {
                best = l;
                found = l;
                dist = d;
                if (l >= nice) break;
            }
        }
        cand = prev_[c & (window_ - 1)];
    }
    return static_cast<int>(found);
}

// pending_ means that the byte at pos_ - 1 is not coded yet and prevLen_ is the match found there,
// if any. It waits one step for a longer match at pos_: with a match of 3 at 10 and one of 5 at
// 11, byte 10 goes out as a literal and the 5 waits in turn.
void LzhEncoder::compress(bool atEnd) {
    while (pos_ < end_) {
        uint32_t avail = end_ - pos_;
        if (!atEnd && avail <= kMaxMatch) break;  // wait for a full look-ahead
        uint32_t len = 0, dist = 0;
        if (avail >= kMinMatch) {
            // The search comes before insertHash, or the position would find itself at distance 0.
            // A pending match of kMaxLazy or more skips it, so len stays 0 and that match is
            // taken.
            if (prevLen_ < kMaxLazy)
                len = static_cast<uint32_t>(longestMatch(pos_, std::min(avail, kMaxMatch), dist));
            insertHash(pos_);
            if (len == kMinMatch && dist > kTooFar) len = 0;
        }
        if (pending_ && prevLen_ >= kMinMatch && len <= prevLen_) {
            emitMatch(prevLen_, prevDist_);
            // The match began at pos_ - 1: with pos_ 11 and length 5 it ends before 15. Position
            // 11 is hashed already, so the loop adds 12 to 14.
            uint32_t stop = pos_ - 1 + prevLen_;
            for (uint32_t q = pos_ + 1; q < stop; ++q)
                if (end_ - q >= kMinMatch) insertHash(q);
            pos_ = stop;
            pending_ = false;
            prevLen_ = 0;
        } else {
            if (pending_) emitLiteral(buf_[pos_ - 1 - base_]);
            pending_ = true;
            prevLen_ = len;
            prevDist_ = dist;
            ++pos_;
        }
    }
    // The byte left here is the last of the input, where no match fits, so it is a literal.
    if (atEnd && pending_) {
        emitLiteral(buf_[pos_ - 1 - base_]);
        pending_ = false;
        prevLen_ = 0;
    }
}

void LzhEncoder::emitLiteral(uint8_t c) {
    codeC_.push_back(c);
    codeP_.push_back(0);
    ++cFreq_[c];
    if (codeC_.size() >= kBlockCodes) sendBlock();
}

// Length 3 becomes code 256 and length 256 code 509. Distance 6 becomes p = 5, counted under its
// bit length 3.
void LzhEncoder::emitMatch(uint32_t len, uint32_t dist) {
    auto c = static_cast<uint16_t>(len - kMinMatch + 256);
    auto p = static_cast<uint16_t>(dist - 1);
    codeC_.push_back(c);
    codeP_.push_back(p);
    ++cFreq_[c];
    ++pFreq_[static_cast<size_t>(bitLength(p))];
    if (codeC_.size() >= kBlockCodes) sendBlock();
}

void LzhEncoder::putBits(int n, uint32_t v) {
    if (n == 0) return;
    // Fewer than 32 bits wait here and callers add at most 16, so the 64-bit buffer cannot
    // overflow.
    bitBuf_ = (bitBuf_ << n) | (v & ((uint64_t{1} << n) - 1));
    bitCount_ += n;
    if (bitCount_ >= 32) flushBits(false);
}

void LzhEncoder::flushBits(bool all) {
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        out_.push_back(static_cast<uint8_t>(bitBuf_ >> bitCount_));
    }
    if (all && bitCount_ > 0) {
        out_.push_back(static_cast<uint8_t>(bitBuf_ << (8 - bitCount_)));
        bitCount_ = 0;
    }
    bitBuf_ &= (uint64_t{1} << bitCount_) - 1;
    if (!out_.empty() && (all || out_.size() >= (1 << 16))) {
        sink_(out_.data(), out_.size());
        out_.clear();
    }
}

void LzhEncoder::writePtLen(int n, int nbit, int special) {
    while (n > 0 && ptLen_[static_cast<size_t>(n) - 1] == 0) --n;
    putBits(nbit, static_cast<uint32_t>(n));
    int i = 0;
    while (i < n) {
        int k = ptLen_[static_cast<size_t>(i++)];
        // Lengths from 7 on are k - 4 ones and a zero: 7 is 1110, 8 is 11110.
        if (k <= 6) putBits(3, static_cast<uint32_t>(k));
        else putBits(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && ptLen_[static_cast<size_t>(i)] == 0) ++i;
            // After the third length, two bits tell how many of symbols 3 to 5 are skipped as
            // zeros.
            putBits(2, static_cast<uint32_t>((i - 3) & 3));
        }
    }
}

void LzhEncoder::writeCLen() {
    const int n = usedLengths(cLen_);
    putBits(kCBit, static_cast<uint32_t>(n));
    walkCodeLengths(cLen_, n, [this](size_t symbol, int extraBits, uint32_t extra) {
        // With a single symbol in the table ptLen_ is all zero, so only the extra bits go out.
        putCode(ptLen_[symbol], ptCode_[symbol]);
        putBits(extraBits, extra);
    });
}

void LzhEncoder::sendBlock() {
    if (codeC_.empty()) return;
    putBits(16, static_cast<uint32_t>(codeC_.size()));
    int root = huffmanLengths(cFreq_, kMaxCodeLen, cLen_);
    if (root < 0) {
        canonicalCodes(cLen_, cCode_);
        std::fill(tFreq_.begin(), tFreq_.end(), 0);
        walkCodeLengths(cLen_, usedLengths(cLen_), [this](size_t symbol, int, uint32_t) { ++tFreq_[symbol]; });
        int troot = huffmanLengths(tFreq_, kMaxCodeLen, ptLen_);
        if (troot < 0) {
            canonicalCodes(ptLen_, ptCode_);
            writePtLen(kNT, kTBit, 3);
        } else {
            putBits(kTBit, 0);
            putBits(kTBit, static_cast<uint32_t>(troot));
            ptCode_.assign(kNT, 0);
        }
        writeCLen();
    } else {
        // All codes of the block are the same, so the table is just that symbol. cLen_ stays all
        // zero, and the loop below writes no bits for them.
        putBits(kTBit, 0);
        putBits(kTBit, 0);
        putBits(kCBit, 0);
        putBits(kCBit, static_cast<uint32_t>(root));
        cCode_.assign(kNC, 0);
    }
    // ptLen_ and ptCode_ now change from the code-length table to the distance table, so writeCLen
    // has to be done by here.
    int proot = huffmanLengths(pFreq_, kMaxCodeLen, ptLen_);
    if (proot < 0) {
        canonicalCodes(ptLen_, ptCode_);
        writePtLen(np_, pbit_, -1);
    } else {
        putBits(pbit_, 0);
        putBits(pbit_, static_cast<uint32_t>(proot));
        ptCode_.assign(static_cast<size_t>(np_), 0);
    }
    for (size_t i = 0; i < codeC_.size(); ++i) {
        uint16_t c = codeC_[i];
        putCode(cLen_[c], cCode_[c]);
        if (c >= 256) {
            uint32_t p = codeP_[i];
            int b = bitLength(p);
            putCode(ptLen_[static_cast<size_t>(b)], ptCode_[static_cast<size_t>(b)]);
            // The symbol already implies the top bit: p = 5 has b = 3 and sends only 01. For b of
            // 0 or 1 the symbol says it all.
            if (b > 1) putBits(b - 1, p & ((1u << (b - 1)) - 1));
        }
    }
    codeC_.clear();
    codeP_.clear();
    std::fill(cFreq_.begin(), cFreq_.end(), 0);
    std::fill(pFreq_.begin(), pFreq_.end(), 0);
}

}  // namespace howa::builtin
