// Moving a range of a file by a few bytes through a buffer, in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace howa {

// Calls move(at, n) for the pieces (at most piece bytes) of the length bytes
// at offset, in the order that never overwrites a byte before it moved:
// from the end down when moving up (delta > 0), from the start otherwise.
template <class Move>
void movePieces(uint64_t offset, uint64_t length, int64_t delta, size_t piece, Move move) {
    if (delta > 0) {
        for (uint64_t left = length; left > 0;) {
            const auto n = static_cast<size_t>(std::min<uint64_t>(left, piece));
            left -= n;
            move(offset + left, n);
        }
    } else {
        for (uint64_t done = 0; done < length;) {
            const auto n = static_cast<size_t>(std::min<uint64_t>(length - done, piece));
            move(offset + done, n);
            done += n;
        }
    }
}

}  // namespace howa
