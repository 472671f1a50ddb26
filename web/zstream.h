// Raw deflate and inflate streams of the page's zlib port (pako), driven
// from here in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace howa::web {

class ZStream {
public:
    enum class Kind { Deflate, Inflate };
    // A raw stream (no zlib or gzip wrapper); dictionary primes its window.
    ZStream(Kind kind, int level, const uint8_t* dictionary = nullptr, size_t dictionaryLength = 0);
    ~ZStream();
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    // Feeds bytes (last: the input ends here, for deflate) and appends what
    // came out to out. False on damaged input.
    bool push(const uint8_t* data, size_t n, bool last, std::vector<uint8_t>& out);
    // Inflate: the stream's end was reached; unused tells how many of the
    // bytes fed last lie past it.
    bool ended() const;
    size_t unused() const;

private:
    int id_;
};

uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t n);

}  // namespace howa::web
