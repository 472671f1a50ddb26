#include "lzh_writer.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "builtin_archiver.h"
#include "member_name.h"
#include "lzh_encoder.h"

namespace howa::builtin {
namespace {

constexpr size_t kBlock = 1 << 18;

// A level-2 entry header, numbers little-endian:
//
//   offset size
//        0    2  size of the whole header, extended headers included
//        2    5  method ("-lh5-" ... "-lh7-", "-lh0-" stored)
//        7    4  packed size
//       11    4  original size
//       15    4  modification time, Unix seconds
//       19    1  MS-DOS attributes
//       20    1  header level (2)
//       21    2  CRC-16 of the original data
//       23    1  system that wrote it
//       24    2  size of the first extended header
//       26       extended headers, each: type(1) data size-of-the-next(2);
//                a next size of 0 ends them
constexpr size_t kHeaderSizeAt = 0;
constexpr size_t kMethodAt = 2;
constexpr size_t kMethodSize = 5;
constexpr size_t kPackedAt = 7;
constexpr size_t kOriginalAt = 11;
constexpr size_t kTimeAt = 15;
constexpr size_t kAttributesAt = 19;
constexpr size_t kLevelAt = 20;
constexpr size_t kDataCrcAt = 21;
constexpr size_t kSystemAt = 23;
constexpr size_t kFirstExtensionSizeAt = 24;
constexpr size_t kBaseHeader = 26;

constexpr uint8_t kArchiveAttribute = 0x20;
constexpr uint8_t kLevel2 = 2;
constexpr uint8_t kSystemMsdos = 'M';
// Extended header types: the common one carries the header's own CRC-16
// (computed with that field 0), the file name one the name.
constexpr uint8_t kCommonExtension = 0x00;
constexpr uint8_t kNameExtension = 0x01;
constexpr uint32_t kCommonExtensionSize = 5;  // type, CRC, next size

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

void put16(std::vector<uint8_t>& h, size_t at, uint32_t v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& h, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

struct Header {
    std::vector<uint8_t> bytes;
    size_t crcAt = 0;  // the header CRC field of the common extended header
};

// A level-2 header with the sizes and CRCs still open.
Header makeHeader(const std::string& name, uint32_t mtime) {
    std::string stored = storedMemberName(name).bytes;
    if (stored.size() > 0xFFF0) stored.resize(0xFFF0);
    Header h;
    auto& b = h.bytes;
    b.assign(kBaseHeader, 0);
    put32(b, kTimeAt, mtime);
    b[kAttributesAt] = kArchiveAttribute;
    b[kLevelAt] = kLevel2;
    b[kSystemAt] = kSystemMsdos;
    put16(b, kFirstExtensionSizeAt, kCommonExtensionSize);
    // Common header: type, CRC, size of the next.
    b.push_back(kCommonExtension);
    h.crcAt = b.size();
    b.push_back(0);
    b.push_back(0);
    size_t next = b.size();
    b.push_back(0);
    b.push_back(0);
    put16(b, next, static_cast<uint32_t>(3 + stored.size()));
    // File name header: type, the name, no further header.
    b.push_back(kNameExtension);
    b.insert(b.end(), stored.begin(), stored.end());
    b.push_back(0);
    b.push_back(0);
    // A total size whose low byte is 0 would read as the end of the archive.
    if ((b.size() & 0xFF) == 0) b.push_back(0);
    put16(b, kHeaderSizeAt, static_cast<uint32_t>(b.size()));
    return h;
}

void closeHeader(Header& h, const char* method, uint32_t packed, uint32_t original, uint16_t crc) {
    auto& b = h.bytes;
    for (size_t i = 0; i < kMethodSize; ++i) b[kMethodAt + i] = static_cast<uint8_t>(method[i]);
    put32(b, kPackedAt, packed);
    put32(b, kOriginalAt, original);
    put16(b, kDataCrcAt, crc);
    put16(b, h.crcAt, 0);
    put16(b, h.crcAt, lzhCrc16(0, b.data(), b.size()));
}

// Appends one entry at the current end of out. False on any failure.
bool writeEntry(FILE* out, const LzhSource& src, int dicbit) {
    File in(std::fopen(src.path.c_str(), "rb"));
    if (!in) return false;
    struct stat st {};
    if (::fstat(fileno(in.get()), &st) != 0 || st.st_size > 0xFFFFFFFFLL) return false;
    const auto original = static_cast<uint32_t>(st.st_size);

    Header h = makeHeader(src.storedName, static_cast<uint32_t>(st.st_mtime));
    long headerAt = std::ftell(out);
    if (headerAt < 0 || std::fwrite(h.bytes.data(), 1, h.bytes.size(), out) != h.bytes.size()) return false;
    long dataAt = std::ftell(out);
    publishWritten(out);
    FollowedArchive* follow = followedPacking();

    uint16_t crc = 0;
    uint64_t packed = 0;
    bool ok = true;
    std::vector<uint8_t> buf(kBlock);
    if (original > 0) {
        LzhEncoder enc(dicbit, [&](const uint8_t* p, size_t n) {
            packed += n;
            // Past the original size the stored form wins anyway.
            if (packed < original && std::fwrite(p, 1, n, out) != n) ok = false;
        });
        size_t got;
        uint64_t read = 0;
        while ((got = std::fread(buf.data(), 1, buf.size(), in.get())) > 0) {
            if (!workGoesOn(static_cast<int64_t>(read += got), static_cast<int64_t>(original))) return false;
            crc = lzhCrc16(crc, buf.data(), got);
            enc.write(buf.data(), got);
            publishWritten(out);
        }
        if (std::ferror(in.get())) return false;
        enc.finish();
    }
    if (!ok) return false;
    const char* method = dicbit == 16 ? "-lh7-" : dicbit == 15 ? "-lh6-" : "-lh5-";
    if (original == 0 || packed >= original) {
        // Stored: the file's bytes as they are.
        method = "-lh0-";
        if (follow) follow->rewrote(UINT64_MAX);  // the packed data goes again
        if (std::fseek(out, dataAt, SEEK_SET) != 0 || ::ftruncate(fileno(out), dataAt) != 0) return false;
        std::rewind(in.get());
        size_t got;
        uint64_t copied = 0;
        while ((got = std::fread(buf.data(), 1, buf.size(), in.get())) > 0) {
            if (!workGoesOn(-1, 0) || std::fwrite(buf.data(), 1, got, out) != got) return false;
            copied += got;
        }
        if (std::ferror(in.get()) || copied != original) return false;
        packed = original;
    }
    closeHeader(h, method, static_cast<uint32_t>(packed), original, crc);
    // The sizes and CRCs go into the header written first.
    if (follow) follow->rewrote(static_cast<uint64_t>(headerAt) + h.bytes.size());
    long endAt = std::ftell(out);
    if (std::fseek(out, headerAt, SEEK_SET) != 0 || std::fwrite(h.bytes.data(), 1, h.bytes.size(), out) != h.bytes.size())
        return false;
    return std::fseek(out, endAt, SEEK_SET) == 0;
}

}  // namespace

uint16_t lzhCrc16(uint16_t crc, const uint8_t* data, size_t n) {
    static const auto table = [] {
        std::vector<uint16_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
            t[i] = static_cast<uint16_t>(c);
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = static_cast<uint16_t>(table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

int32_t writeLzhArchive(const std::string& target, const std::vector<LzhSource>& files, int dicbit) {
    std::string temp;
    File out(openPartialBeside(target, temp));
    if (!out) return 1;
    if (FollowedArchive* follow = followedPacking()) follow->writingAt(temp);
    bool ok = true;
    for (const LzhSource& f : files) ok = ok && writeEntry(out.get(), f, dicbit);
    ok = ok && std::fputc(0, out.get()) != EOF;  // end of archive
    if (ok) publishWritten(out.get());
    ok = std::fclose(out.release()) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        return 1;
    }
    return commitTemp(temp, target);
}

}  // namespace howa::builtin
