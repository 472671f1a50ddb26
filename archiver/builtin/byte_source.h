// Bytes read in order from the start: a file, or one still being written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace howa::builtin {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes; 0 at the end, negative on a failure.
    virtual int64_t read(void* buffer, size_t n) = 0;
    virtual int64_t position() const = 0;
    // The length as far as known now, for the share done (0: unknown).
    virtual int64_t known() = 0;
    // Asked before what was read from it gets a name: the source is complete
    // as it was read (a file still being written waits for its end).
    virtual bool whole() { return true; }
};

}  // namespace howa::builtin
