/*
 * Turns the extents reported by the writer into ordinary sequential reads, keeping an abandoned
 * archive distinct from a finished one.
 */
#include "follow_stream.h"

#include <algorithm>

#include "engine/errors.h"

namespace howa::builtin {

int64_t FollowStream::read(void* buffer, size_t n) {
    const GrowingFile::Extent e = growing_.waitBeyond(static_cast<uint64_t>(position_));
    // Only a complete file counts as the end, so an abandoned archive never passes for a short
    // one.
    if (e.length <= static_cast<uint64_t>(position_)) return e.end == GrowingFile::End::Complete ? 0 : -1;
    // Stays within the written length: at position 100 of 300 written, a request for 4096 becomes
    // 200.
    const auto want = static_cast<size_t>(std::min<uint64_t>(n, e.length - static_cast<uint64_t>(position_)));
    size_t got = 0;
    try {
        got = file_.readAt(buffer, want, position_);
    } catch (const HowaError&) {
        return -1;
    }
    if (got == 0) return -1;  // written, yet not there: the file is not what was written
    position_ += static_cast<int64_t>(got);
    return static_cast<int64_t>(got);
}

bool FollowStream::whole() {
    for (;;) {
        // No length exceeds this, so growth alone cannot satisfy the wait.
        const GrowingFile::Extent e = growing_.waitBeyond(UINT64_MAX);
        if (e.end != GrowingFile::End::Open) return e.end == GrowingFile::End::Complete;
    }
}

// Works on a copy, leaving the caller's position unmoved; a read may bring a single byte, hence
// the loop.
bool startsWithGzip(FollowStream in) {
    unsigned char sig[2] = {};
    size_t have = 0;
    while (have < 2) {
        const int64_t n = in.read(sig + have, 2 - have);
        if (n <= 0) return false;
        have += static_cast<size_t>(n);
    }
    return sig[0] == 0x1F && sig[1] == 0x8B;
}

}  // namespace howa::builtin
