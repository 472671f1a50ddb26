/*
 * Packs one file into a gzip, CAB or LZH archive and unpacks archives of those kinds, with the
 * gzip and CAB headers built byte by byte here. PageArchivers::compress picks the writer by kind
 * and turns a raised HowaError into 1, while meltArchive picks the extractor from the first bytes
 * and lets its errors through. The extractors fetch headers through ArchiveReader, then pass
 * packed data through ZStream or LzhDecoder, or as it stands when stored, into an AtomicOutput.
 * Commit comes after the sizes, and for gzip and LZH the checksums, have matched.
 */
#include "web_archivers.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "archiver/builtin/lzh_writer.h"
#include "archiver/builtin/member_name.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "lzh_decoder.h"
#include "zstream.h"

namespace howa::web {
namespace {

// Both the plain size of a full frame and the reach of deflate's window, so writer and reader
// carry this much over to the next frame.
constexpr size_t kMszipFrame = 32768;

void putLe16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x12345678 is appended as 78 56 34 12.
void putLe32(std::vector<uint8_t>& b, uint32_t v) {
    putLe16(b, v & 0xFFFF);
    putLe16(b, v >> 16);
}
uint32_t le16(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Seconds since 1970, cut to 32 bits. A failing stat gives 0, which gzip defines as no time stamp,
// so packing still goes on.
uint32_t modificationTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_mtime) : 0;
}

[[noreturn]] void damaged(const std::string& archive) {
    raise(errExtract, archive + ": 書庫が壊れています。");
}

// gzip as our TAR32 writes it: the header zlib gives for level 9 with the
// name, one deflate stream, CRC-32 and length.
int32_t writeGzip(UserSurface& ui, const std::string& source, const std::string& archive, const std::string& name) {
    InputFile in(source);
    AtomicOutput out(archive);
    // Ten fixed bytes: the magic, 8 for deflate, flag 0x08 for a name, the time, then 2 for
    // strongest compression and 3 for Unix. The name follows, ended by a zero byte.
    std::vector<uint8_t> head = {0x1F, 0x8B, 8, 0x08};
    putLe32(head, modificationTime(source));
    head.push_back(2);
    head.push_back(3);
    const std::string stored = builtin::storedMemberName(name).bytes;
    head.insert(head.end(), stored.begin(), stored.end());
    head.push_back(0);
    out.write(head.data(), head.size());
    ZStream z(ZStream::Kind::Deflate, 9);
    std::vector<uint8_t> block(kIoBlock), packed;
    uint32_t crc = 0;
    uint64_t total = 0;
    for (;;) {
        // The read that gives 0 bytes is still pushed, since its last flag makes deflate finish
        // the stream. An empty file thus gets one pass and a complete empty stream, with CRC 0 and
        // length 0.
        const size_t n = in.read(block.data(), block.size());
        crc = crc32Update(crc, block.data(), n);
        total += n;
        packed.clear();
        if (!z.push(block.data(), n, n == 0, packed)) return 1;
        out.write(packed.data(), packed.size());
        if (in.size() > 0) ui.setProgress(static_cast<int>(total * 100 / static_cast<uint64_t>(in.size())));
        if (n == 0) break;
    }
    std::vector<uint8_t> tail;
    putLe32(tail, crc);
    // gzip keeps the length modulo 2^32: 5 GiB is recorded as 1 GiB. extractGzip cuts its own
    // count the same way before comparing.
    putLe32(tail, static_cast<uint32_t>(total));
    out.write(tail.data(), tail.size());
    out.commit();
    return 0;
}

// Packs years since 1980, month and day into 7, 4 and 5 bits, in UTC. 15 March 2024 gives 44 << 9
// | 3 << 5 | 15 = 0x586F. Years before 1980 count as 1980, so a time of 0 becomes 1 January 1980.
uint16_t dosDate(uint32_t t) {
    std::time_t tt = t;
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return static_cast<uint16_t>(std::max(0, tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}
// Hours, minutes and half seconds in 5, 6 and 5 bits: 13:45:30 gives 13 << 11 | 45 << 5 | 15 =
// 0x6DAF. An odd second is rounded down.
uint16_t dosTime(uint32_t t) {
    std::time_t tt = t;
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

// A cabinet of one folder of MSZIP frames: each 32 KiB of input deflated
// with the 32 KiB before it as its dictionary, as MSZIP readers keep it.
int32_t writeCab(UserSurface& ui, const std::string& source, const std::string& archive, const std::string& name) {
    InputFile in(source);
    if (in.size() > 0x7FFFFFFF) return 1;
    const builtin::StoredName stored = builtin::storedMemberName(name);
    const uint32_t mtime = modificationTime(source);
    std::vector<uint8_t> head;
    const size_t fileAt = 36 + 8;
    // Offsets are worked out before anything is written: 36 bytes of cabinet header, 8 of folder
    // entry, 16 of file entry, then the name and its zero. For a name of 5 bytes the first frame
    // starts at 44 + 16 + 5 + 1 = 66. A change to the header's layout must change these sums too.
    const size_t dataAt = fileAt + 16 + stored.bytes.size() + 1;
    head.insert(head.end(), {'M', 'S', 'C', 'F'});
    putLe32(head, 0);
    putLe32(head, 0);  // cbCabinet, written at the end
    putLe32(head, 0);
    putLe32(head, static_cast<uint32_t>(fileAt));
    putLe32(head, 0);
    head.push_back(3);
    head.push_back(1);
    putLe16(head, 1);  // folders
    putLe16(head, 1);  // files
    putLe16(head, 0);
    putLe16(head, 0);
    putLe16(head, 0);
    putLe32(head, static_cast<uint32_t>(dataAt));
    putLe16(head, 0);  // frames, written at the end
    putLe16(head, 1);  // MSZIP
    putLe32(head, static_cast<uint32_t>(in.size()));
    putLe32(head, 0);
    putLe16(head, 0);
    putLe16(head, dosDate(mtime));
    putLe16(head, dosTime(mtime));
    // 0x20 is the archive attribute; 0x80 tells readers that the name is UTF-8.
    putLe16(head, 0x20 | (stored.utf8 ? 0x80 : 0));
    head.insert(head.end(), stored.bytes.begin(), stored.bytes.end());
    head.push_back(0);
    AtomicOutput out(archive);
    out.write(head.data(), head.size());
    std::vector<uint8_t> frame(kMszipFrame * 2), packed;
    size_t frames = 0;
    uint64_t done = 0;
    size_t history = 0;  // bytes of the previous frame kept before the current one
    for (;;) {
        // New data goes into the upper half of the buffer, directly behind the previous frame in
        // the lower half, so dictionary and input lie next to each other.
        const size_t n = in.read(frame.data() + kMszipFrame, kMszipFrame);
        if (n == 0) break;
        // A new stream for each frame, because a frame's deflate data must end by itself. The
        // dictionary is empty for the first frame and 32768 bytes for the following ones.
        ZStream z(ZStream::Kind::Deflate, 6, frame.data() + kMszipFrame - history, history);
        // Room for the frame header comes first and push appends behind it. The first four bytes
        // are the checksum and stay 0, which in a cabinet means none was computed.
        packed.assign({0, 0, 0, 0, 0, 0, 0, 0, 'C', 'K'});
        if (!z.push(frame.data() + kMszipFrame, n, true, packed)) return 1;
        // The packed size counts the two bytes "CK" but not the 8 header bytes: 100 bytes of
        // deflate data make packed 110 long and size 102.
        const size_t size = packed.size() - 8;
        // Data that does not compress can grow a little. The bound is MSZIP's limit for a block,
        // and it also keeps size within its 16-bit field.
        if (size > kMszipFrame + 12) return 1;
        packed[4] = static_cast<uint8_t>(size);
        packed[5] = static_cast<uint8_t>(size >> 8);
        packed[6] = static_cast<uint8_t>(n);
        packed[7] = static_cast<uint8_t>(n >> 8);
        out.write(packed.data(), packed.size());
        // The next frame's dictionary: this one, just before it (only a
        // full frame is followed by another).
        std::memcpy(frame.data(), frame.data() + kMszipFrame, n);
        history = n;
        ++frames;
        done += n;
        // The folder's frame count has 16 bits, so the largest input that fits is 65535 * 32768 =
        // 2147450880 bytes, slightly under the limit tested at the start.
        if (frames > 0xFFFF) return 1;
        ui.setProgress(static_cast<int>(done * 100 / static_cast<uint64_t>(std::max<int64_t>(1, in.size()))));
    }
    // Both values are known once the last frame is out. They go to offset 8 of the cabinet header
    // and offset 4 of the folder entry, which must happen before commit.
    std::vector<uint8_t> size, count;
    putLe32(size, static_cast<uint32_t>(out.size()));
    putLe16(count, static_cast<uint32_t>(frames));
    out.writeAt(8, size.data(), size.size());
    out.writeAt(36 + 4, count.data(), count.size());
    out.commit();
    return 0;
}

// The name an entry is written under: its last part, decoded.
std::string entryName(const std::string& stored, const std::string& archive) {
    // Decoding comes before the cut: in code page 932 the second byte of a character can be 0x5C,
    // so a search for a backslash in the raw bytes could split a character. "dir\a.txt" becomes
    // "a.txt", and a name that cannot be decoded becomes empty and is refused below.
    std::string name = builtin::memberNameText(stored).value_or("");
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        raise(errUnsafeEntry, archive + ": " + stored + ": 解凍先に書けない名前です。");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) raise(errUnsafeEntry, archive + ": " + stored + ": 解凍先に書けない名前です。");
    return name;
}

// Reads the archive from a position onwards, in blocks.
class ArchiveReader {
public:
    explicit ArchiveReader(const std::string& path) : file(path), path_(path) {}
    InputFile file;
    std::vector<uint8_t> bytes(int64_t at, size_t n) {
        std::vector<uint8_t> b(n);
        // A short read counts as damage, so callers can index the n bytes they asked for without
        // checking the length.
        if (file.readAt(b.data(), n, at) != n) damaged(path_);
        return b;
    }

private:
    std::string path_;
};

void extractGzip(UserSurface& ui, const std::string& archive, const std::string& dest) {
    ArchiveReader r(archive);
    const int64_t size = r.file.size();
    std::vector<uint8_t> h = r.bytes(0, 10);
    // The magic was tested by meltArchive. What remains is the method, which must be deflate, and
    // the three reserved flag bits, which must be 0.
    if (h[2] != 8 || (h[3] & 0xE0) != 0) damaged(archive);
    int64_t at = 10;
    const int flags = h[3];
    // The optional fields have a fixed order: extra field, name, comment, header CRC. Each must be
    // passed for at to reach the deflate data; the header CRC is skipped without a comparison.
    if (flags & 0x04) at += 2 + le16(r.bytes(at, 2).data());
    std::string stored;
    auto zeroEnded = [&](std::string* into) {
        for (;;) {
            const uint8_t c = r.bytes(at++, 1)[0];
            if (c == 0) break;
            if (into) into->push_back(static_cast<char>(c));
            if (at > size) damaged(archive);
        }
    };
    if (flags & 0x08) zeroEnded(&stored);
    if (flags & 0x10) zeroEnded(nullptr);
    if (flags & 0x02) at += 2;
    // Without a stored name the archive lends its own, less the extension: "notes.gz" unpacks to
    // "notes".
    std::string name = (flags & 0x08) ? entryName(stored, archive) : fstrRemoveExtension(fstrStripPath(archive));
    if (name.empty()) name = "data";
    AtomicOutput out(fstrAddBackslash(dest) + name);
    ZStream z(ZStream::Kind::Inflate, 0);
    std::vector<uint8_t> block(kIoBlock), plain;
    uint32_t crc = 0;
    uint64_t total = 0;
    r.file.seek(at);
    while (!z.ended()) {
        const size_t n = r.file.read(block.data(), block.size());
        // The file ran out before deflate marked its end, so the archive was cut short.
        if (n == 0) damaged(archive);
        plain.clear();
        if (!z.push(block.data(), n, false, plain)) damaged(archive);
        crc = crc32Update(crc, plain.data(), plain.size());
        total += plain.size();
        out.write(plain.data(), plain.size());
        at += static_cast<int64_t>(n);
        ui.setProgress(static_cast<int>(at * 100 / std::max<int64_t>(1, size)));
    }
    // The last block usually reaches past the deflate data, so the unused bytes are taken back to
    // find the trailer. With a 20-byte header in a 100-byte file, at is 100 after the read, 8
    // bytes are unused, and the trailer starts at 92.
    at -= static_cast<int64_t>(z.unused());
    std::vector<uint8_t> tail = r.bytes(at, 8);
    if (le32(tail.data()) != crc || le32(tail.data() + 4) != static_cast<uint32_t>(total)) damaged(archive);
    out.commit();
}

void extractCab(UserSurface& ui, const std::string& archive, const std::string& dest) {
    ArchiveReader r(archive);
    std::vector<uint8_t> h = r.bytes(0, 36);
    const uint32_t filesAt = le32(&h[16]);
    const uint32_t folders = le16(&h[26]), files = le16(&h[28]), flags = le16(&h[30]);
    if (flags & 0x0003) damaged(archive);  // a set of cabinets: only whole ones here
    size_t folderReserve = 0, dataReserve = 0;
    int64_t at = 36;
    // The reserve sizes describe padding: after this header, after each folder entry and after
    // each frame header. They must be added at those places or the next structure is read from the
    // wrong offset.
    if (flags & 0x0004) {
        std::vector<uint8_t> res = r.bytes(at, 4);
        at += 4 + le16(res.data());
        folderReserve = res[2];
        dataReserve = res[3];
    }
    struct Folder {
        uint32_t dataAt, frames, method;
    };
    std::vector<Folder> folderList;
    for (uint32_t k = 0; k < folders; ++k) {
        std::vector<uint8_t> f = r.bytes(at, 8);
        folderList.push_back({le32(f.data()), le16(&f[4]), le16(&f[6])});
        at += 8 + static_cast<int64_t>(folderReserve);
    }
    struct Entry {
        uint32_t size, offset, folder;
        std::string name;
    };
    std::vector<Entry> entries;
    at = filesAt;
    for (uint32_t k = 0; k < files; ++k) {
        std::vector<uint8_t> f = r.bytes(at, 16);
        at += 16;
        std::string stored;
        for (;;) {
            const uint8_t c = r.bytes(at++, 1)[0];
            if (c == 0) break;
            stored.push_back(static_cast<char>(c));
        }
        entries.push_back({le32(f.data()), le32(&f[4]), le16(&f[8]), entryName(stored, archive)});
    }
    for (uint32_t k = 0; k < folderList.size(); ++k) {
        const Folder& folder = folderList[k];
        // The low four bits hold the method: 0 is stored, 1 is MSZIP.
        if ((folder.method & 0x0F) > 1) damaged(archive);  // Quantum and LZX are not written by us
        std::vector<const Entry*> mine;
        for (const Entry& e : entries)
            if (e.folder == k) mine.push_back(&e);
        std::vector<uint8_t> history, plain;
        uint64_t position = 0;
        size_t next = 0;
        std::unique_ptr<AtomicOutput> out;
        int64_t data = folder.dataAt;
        // Hands the frame's bytes to the entries they belong to (entries in
        // order, without gaps or overlaps).
        auto deliver = [&](const uint8_t* p, size_t n) {
            // One frame can hold several entries and one entry can span frames, so out, next and
            // position live outside the lambda. With entries of 10 and 5 bytes in a 15-byte frame,
            // the first pass takes 10 and commits, the second takes 5.
            while (n > 0 && next < mine.size()) {
                const Entry& e = *mine[next];
                // position counts the folder's plain bytes handed out so far; an entry that starts
                // later would leave a gap.
                if (position < e.offset) damaged(archive);
                if (!out) out = std::make_unique<AtomicOutput>(fstrAddBackslash(dest) + e.name);
                const uint64_t want = e.offset + static_cast<uint64_t>(e.size) - position;
                const size_t take = static_cast<size_t>(std::min<uint64_t>(want, n));
                out->write(p, take);
                p += take;
                n -= take;
                position += take;
                if (position == e.offset + static_cast<uint64_t>(e.size)) {
                    out->commit();
                    out.reset();
                    ++next;
                }
            }
        };
        while (next < mine.size() && mine[next]->size == 0) deliver(nullptr, 0), ++next;
        for (uint32_t frame = 0; frame < folder.frames; ++frame) {
            std::vector<uint8_t> fh = r.bytes(data, 8);
            const uint32_t packedSize = le16(&fh[4]), plainSize = le16(&fh[6]);
            data += 8 + static_cast<int64_t>(dataReserve);
            std::vector<uint8_t> packed = r.bytes(data, packedSize);
            data += packedSize;
            plain.clear();
            if (folder.method == 0) {
                plain = packed;
            } else {
                if (packedSize < 2 || packed[0] != 'C' || packed[1] != 'K') damaged(archive);
                // Each frame is a complete deflate stream that may refer back to earlier plain
                // data, so it gets a new ZStream primed with history, and its end must be reached
                // within this frame.
                ZStream z(ZStream::Kind::Inflate, 0, history.data(), history.size());
                if (!z.push(packed.data() + 2, packedSize - 2, false, plain) || !z.ended()) damaged(archive);
            }
            if (plain.size() != plainSize) damaged(archive);
            history.insert(history.end(), plain.begin(), plain.end());
            // Just the last 32 KiB stay, as deflate cannot refer further back.
            if (history.size() > kMszipFrame) history.erase(history.begin(), history.end() - kMszipFrame);
            deliver(plain.data(), plain.size());
            ui.setProgress(static_cast<int>(data * 100 / std::max<int64_t>(1, r.file.size())));
        }
        // The frames ended before the folder's last entry was filled.
        if (next < mine.size()) damaged(archive);
    }
}

void extractLzh(UserSurface& ui, const std::string& archive, const std::string& dest) {
    ArchiveReader r(archive);
    const int64_t size = r.file.size();
    int64_t at = 0;
    for (;;) {
        if (at >= size) break;
        std::vector<uint8_t> first = r.bytes(at, 1);
        if (first[0] == 0) break;  // end of the archive
        std::vector<uint8_t> h = r.bytes(at, 26);
        if (h[20] != 2) damaged(archive);  // our writer's level-2 headers only
        const uint32_t headerSize = le16(h.data());
        // The size in a level-2 header covers the extended headers as well, so the packed data
        // starts right behind it. The non-zero first byte makes it at least 1, so the outer loop
        // moves forward.
        std::vector<uint8_t> whole = r.bytes(at, headerSize);
        const std::string method(reinterpret_cast<const char*>(&h[2]), 5);
        const uint32_t packed = le32(&h[7]), original = le32(&h[11]);
        const uint16_t crc = static_cast<uint16_t>(le16(&h[21]));
        std::string stored;
        // An extended header's size counts its type byte, its data and the two-byte size of the
        // next one. For a name of 5 bytes it is 8: the type is at 26, the name at 27 to 31, and
        // the next size at 24 + 2 + 6 = 32. A size of 0 ends the chain; type 0x01 is the file
        // name.
        for (size_t p = 24; p + 2 <= whole.size();) {
            const uint32_t extSize = le16(&whole[p]);
            if (extSize == 0) break;
            p += 2;
            if (p + extSize - 2 > whole.size() || extSize < 3) damaged(archive);
            if (whole[p] == 0x01) stored.assign(reinterpret_cast<const char*>(&whole[p + 1]), extSize - 3);
            p += extSize - 2;
        }
        AtomicOutput out(fstrAddBackslash(dest) + entryName(stored, archive));
        int64_t dataAt = at + headerSize;
        const int64_t dataEnd = dataAt + packed;
        if (dataEnd > size) damaged(archive);
        uint16_t got = 0;
        auto sink = [&](const uint8_t* p, size_t n) {
            got = builtin::lzhCrc16(got, p, n);
            out.write(p, n);
        };
        auto more = [&](uint8_t* buffer, size_t n) -> size_t {
            // Reading stops at this member's end, so the decoder gets 0 there instead of the next
            // member's header.
            const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), dataEnd - dataAt));
            if (take == 0) return 0;
            const size_t read = r.file.readAt(buffer, take, dataAt);
            dataAt += static_cast<int64_t>(read);
            ui.setProgress(static_cast<int>(dataAt * 100 / std::max<int64_t>(1, size)));
            return read;
        };
        if (method == "-lh0-") {
            if (packed != original) damaged(archive);
            std::vector<uint8_t> block(kIoBlock);
            while (size_t n = more(block.data(), block.size())) sink(block.data(), n);
        } else if (method == "-lh5-" || method == "-lh6-" || method == "-lh7-") {
            // The window is 2 to the power dicbit: 8 KiB for -lh5-, 32 KiB for -lh6-, 64 KiB for
            // -lh7-.
            const int dicbit = method[3] == '5' ? 13 : method[3] == '6' ? 15 : 16;
            LzhDecoder decoder(dicbit, sink);
            if (!decoder.run(original, more)) damaged(archive);
        } else {
            damaged(archive);
        }
        if (got != crc || out.size() != original) damaged(archive);
        out.commit();
        // Moves by the sizes in the header and not by dataAt, since the decoder may finish before
        // it has asked for the whole packed part.
        at += headerSize + static_cast<int64_t>(packed);
    }
}

}  // namespace

int32_t PageArchivers::compress(UserSurface& ui, int32_t kind, const std::string& archivePath,
                                const std::string& folder, const std::string& fileName) {
    const std::string source = fstrAddBackslash(folder) + fileName;
    try {
        switch (kind) {
        case kCmpLzh: return builtin::writeLzhArchive(archivePath, {{source, fileName}});
        case kCmpGz: return writeGzip(ui, source, archivePath, fileName);
        case kCmpCab: return writeCab(ui, source, archivePath, fileName);
        default: return 1;
        }
    } catch (const HowaError&) {
        return 1;
    }
}

void PageArchivers::meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                                bool, ExtractionRules&) {
    // Zeros stand in for what a file shorter than 8 bytes lacks, so the tests below fail on it
    // without reading stale data.
    std::vector<uint8_t> head(8, 0);
    {
        InputFile in(archivePath);
        in.read(head.data(), head.size());
    }
    if (head[0] == 0x1F && head[1] == 0x8B) return extractGzip(ui, archivePath, destFolder);
    if (std::memcmp(head.data(), "MSCF", 4) == 0) return extractCab(ui, archivePath, destFolder);
    // The method name sits at offset 2, as in "-lh5-". Its two middle characters are left to
    // extractLzh, which refuses methods it cannot decode.
    if (head[2] == '-' && head[3] == 'l' && head[6] == '-') return extractLzh(ui, archivePath, destFolder);
    raise(errExtract, archivePath + ": 書庫の形式が分かりません。");
}

}  // namespace howa::web
