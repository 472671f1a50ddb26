/*
 * Runs pako streams from C++ and computes the CRC-32 that gzip needs. A ZStream holds just a
 * number; the stream and its waiting output live in a map on the worker's side. Each push feeds
 * input, learns how many bytes came out, makes room for them and then copies them over, so that
 * order of calls must stay.
 */
#include "zstream.h"

#include <array>
#include <emscripten.h>

// Streams live in the worker's JavaScript, keyed by number.
EM_JS(int, howa_z_open, (int inflate, int level, const uint8_t* dict, size_t dictLength), {
    const z = self.howaZ || (self.howaZ = {next: 1, streams: new Map()});
    const options = {raw: true, level, chunkSize: 65536};
    if (dictLength > 0) options.dictionary = HEAPU8.slice(dict, dict + dictLength);
    const stream = inflate ? new pako.Inflate(options) : new pako.Deflate(options);
    const entry = {stream, chunks: [], size: 0};
    stream.onData = (chunk) => { entry.chunks.push(chunk.slice()); entry.size += chunk.length; };
    stream.onEnd = () => {};
    const id = z.next++;
    z.streams.set(id, entry);
    return id;
});
// Gives the number of bytes waiting, or -1 when pako reports an error or an inflate stream that
// has already ended is fed again.
EM_JS(int, howa_z_push, (int id, const uint8_t* data, size_t n, int last), {
    const entry = self.howaZ.streams.get(id);
    const s = entry.stream;
    if (s.ended && s instanceof pako.Inflate) return -1;
    s.push(HEAPU8.subarray(data, data + n), last ? true : false);
    if (s.err) return -1;
    return entry.size;
});
// Emptying the list and the count here lets the next push report just its own output.
EM_JS(void, howa_z_take, (int id, uint8_t* out), {
    const entry = self.howaZ.streams.get(id);
    let at = out;
    for (const c of entry.chunks) { HEAPU8.set(c, at); at += c.length; }
    entry.chunks = [];
    entry.size = 0;
});
EM_JS(int, howa_z_ended, (int id), { return self.howaZ.streams.get(id).stream.ended ? 1 : 0; });
EM_JS(int, howa_z_unused, (int id), { return self.howaZ.streams.get(id).stream.strm.avail_in; });
// The map keeps a stream reachable, so without this call its memory would stay in use until the
// worker ends.
EM_JS(void, howa_z_close, (int id), { self.howaZ.streams.delete(id); });

namespace howa::web {

ZStream::ZStream(Kind kind, int level, const uint8_t* dictionary, size_t dictionaryLength)
    : id_(howa_z_open(kind == Kind::Inflate, level, dictionary, dictionaryLength)) {}

ZStream::~ZStream() { howa_z_close(id_); }

bool ZStream::push(const uint8_t* data, size_t n, bool last, std::vector<uint8_t>& out) {
    const int made = howa_z_push(id_, data, n, last ? 1 : 0);
    if (made < 0) return false;
    const size_t at = out.size();
    // Appends behind what out already holds, which writeCab relies on for its frame header.
    // Growing the vector can enlarge the WebAssembly memory, so the copy comes afterwards, with a
    // pointer taken from the resized vector.
    out.resize(at + static_cast<size_t>(made));
    howa_z_take(id_, out.data() + at);
    return true;
}

bool ZStream::ended() const { return howa_z_ended(id_) != 0; }
size_t ZStream::unused() const { return static_cast<size_t>(howa_z_unused(id_)); }

// Start with 0 and pass the last result back in for the next piece. The inversions at entry and
// exit cancel between calls, so pieces give the same value as the whole, and n = 0 leaves crc as
// it was.
uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t n) {
    static const auto table = [] {
        std::array<std::array<uint32_t, 256>, 4> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Eight steps of division by the reflected polynomial, one per bit. For i = 128, seven
            // shifts leave 1 and the eighth gives 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // t[k][i] is the effect of byte i followed by k zero bytes, which lets four bytes be
        // looked up at once.
        for (uint32_t i = 0; i < 256; ++i)
            for (size_t k = 1; k < 4; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    crc = ~crc;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        crc ^= static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
               static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
        // The first byte in memory is the lowest of the word and has three more behind it, so it
        // uses table 3; the last uses table 0.
        crc = table[3][crc & 0xFF] ^ table[2][(crc >> 8) & 0xFF] ^ table[1][(crc >> 16) & 0xFF] ^ table[0][crc >> 24];
    }
    // The up to three bytes left over go singly: for n = 10, two words and then two bytes.
    for (; i < n; ++i) crc = table[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace howa::web
