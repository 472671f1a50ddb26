#include "cab_data.h"

#include <algorithm>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <vector>

namespace howa::builtin {
namespace {

// The layout (numbers little-endian): the cabinet header of 36 bytes, the
// folder entries (8 bytes each: the offset of the first data block, the
// count of blocks, the compression), the file entries from the header's
// offset (16 bytes and a name ending in a 0 byte), then each data block: a
// checksum, the bytes stored and the bytes they give (4, 2, 2), and the
// stored bytes, which for MSZIP are "CK" and a deflate stream whose
// window reaches into the blocks before.
constexpr size_t kHeaderSize = 36;
constexpr size_t kFolderSize = 8;
constexpr size_t kFileEntrySize = 16;
constexpr size_t kBlockHeaderSize = 8;
constexpr uint32_t kMszip = 1;
constexpr uint32_t kBlockSize = 32768;  // what every block but the last gives
constexpr size_t kMaxName = 1024;
// Flushed to write in pieces of a few blocks, few enough to stay in the cache.
constexpr size_t kOutputPiece = 8 * kBlockSize;

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

// The cabinet checksum: the stored bytes as 32-bit words XORed together,
// the last one to three bytes taken high byte first.
uint32_t checksum(const unsigned char* p, size_t n, uint32_t sum) {
    uint64_t wide = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        wide ^= w;
    }
    sum ^= static_cast<uint32_t>(wide) ^ static_cast<uint32_t>(wide >> 32);
    for (; i + 4 <= n; i += 4) sum ^= le32(p + i);
    uint32_t tail = 0;
    switch (n - i) {
    case 3: tail |= static_cast<uint32_t>(p[i++]) << 16; [[fallthrough]];
    case 2: tail |= static_cast<uint32_t>(p[i++]) << 8; [[fallthrough]];
    case 1: tail |= p[i]; break;
    default: break;
    }
    return sum ^ tail;
}

// Exact reads from the source, through a buffer.
class Reader {
public:
    explicit Reader(ByteSource& in) : in_(in), buffer_(1 << 16) {}
    bool take(unsigned char* to, size_t n) {
        while (n > 0) {
            if (from_ == to_ && !fill()) return false;
            const size_t step = std::min(n, to_ - from_);
            std::memcpy(to, buffer_.data() + from_, step);
            from_ += step;
            to += step;
            n -= step;
            at_ += step;
        }
        return true;
    }
    // Passes over the bytes up to offset (false when it lies behind).
    bool skipTo(uint64_t offset) {
        if (offset < at_) return false;
        while (at_ < offset) {
            if (from_ == to_ && !fill()) return false;
            const size_t step = static_cast<size_t>(std::min<uint64_t>(offset - at_, to_ - from_));
            from_ += step;
            at_ += step;
        }
        return true;
    }
    uint64_t at() const { return at_; }

private:
    bool fill() {
        const int64_t got = in_.read(buffer_.data(), buffer_.size());
        if (got <= 0) return false;
        from_ = 0;
        to_ = static_cast<size_t>(got);
        return true;
    }
    ByteSource& in_;
    std::vector<unsigned char> buffer_;
    size_t from_ = 0, to_ = 0;
    uint64_t at_ = 0;
};

}  // namespace

CabData inflateOnlyCabFile(ByteSource& in, uint64_t size, const std::function<bool(const void*, size_t)>& write) {
    Reader r(in);
    unsigned char header[kHeaderSize], folder[kFolderSize], file[kFileEntrySize];
    if (!r.take(header, sizeof header) || std::memcmp(header, "MSCF", 4) != 0) return CabData::Elsewhere;
    // One folder and one file, no set, no reserved fields (flags 0).
    if (le16(header + 26) != 1 || le16(header + 28) != 1 || le16(header + 30) != 0) return CabData::Elsewhere;
    if (!r.take(folder, sizeof folder) || le16(folder + 6) != kMszip) return CabData::Elsewhere;
    const uint64_t dataAt = le32(folder);
    const uint32_t blocks = le16(folder + 4);
    if (!r.skipTo(le32(header + 16)) || !r.take(file, sizeof file)) return CabData::Elsewhere;
    // The file from the start of folder 0, and it is all the folder gives.
    if (le32(file) != size || le32(file + 4) != 0 || le16(file + 8) != 0) return CabData::Elsewhere;
    for (size_t n = 0;; ++n) {
        unsigned char c;
        if (n > kMaxName || !r.take(&c, 1)) return CabData::Elsewhere;
        if (c == 0) break;
    }
    if (!r.skipTo(dataAt)) return CabData::Elsewhere;

    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    std::vector<unsigned char> stored(0xFFFF + 1), out(kOutputPiece + 1);
    size_t filled = 0;             // bytes of out not yet written
    const unsigned char* window = nullptr;  // the block before, in out
    uint64_t given = 0;
    for (uint32_t k = 0; k < blocks; ++k) {
        unsigned char block[kBlockHeaderSize];
        if (!r.take(block, sizeof block)) return CabData::Elsewhere;
        const uint32_t sum = le32(block), storedSize = le16(block + 4), giving = le16(block + 6);
        const bool last = k + 1 == blocks;
        if (storedSize < 2 || giving == 0 || giving > kBlockSize || (!last && giving != kBlockSize) ||
            given + giving > size)
            return CabData::Elsewhere;
        if (!r.take(stored.data(), storedSize)) return CabData::Elsewhere;
        if (sum != 0 && checksum(block + 4, 4, checksum(stored.data(), storedSize, 0)) != sum) return CabData::Elsewhere;
        if (stored[0] != 'C' || stored[1] != 'K') return CabData::Elsewhere;

        if (filled + giving >= out.size()) {
            if (!write(out.data(), filled)) return CabData::Stopped;
            filled = 0;
        }
        isal_inflate_reset(state.get());
        // The window is the block before (set before its place in out is written over).
        if (window && isal_inflate_set_dict(state.get(), const_cast<unsigned char*>(window), kBlockSize) != COMP_OK)
            return CabData::Elsewhere;
        state->next_in = stored.data() + 2;
        state->avail_in = storedSize - 2;
        state->next_out = out.data() + filled;
        // One byte to spare, so that a stream giving more than stated ends
        // short of its end.
        state->avail_out = giving + 1;
        while (state->block_state != ISAL_BLOCK_FINISH) {
            const uint32_t before = state->avail_in + state->avail_out;
            if (isal_inflate(state.get()) != ISAL_DECOMP_OK || state->avail_in + state->avail_out == before) break;
        }
        if (state->block_state != ISAL_BLOCK_FINISH || state->avail_out != 1 ||
            state->avail_in + static_cast<uint32_t>(state->read_in_length / 8) != 0)
            return CabData::Elsewhere;
        window = out.data() + filled;
        filled += giving;
        given += giving;
    }
    if (given != size) return CabData::Elsewhere;
    if (filled > 0 && !write(out.data(), filled)) return CabData::Stopped;
    return CabData::Done;
}

}  // namespace howa::builtin
