#include "gzip_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>
#include <zlib.h>

#include "builtin_archiver.h"
#include "engine/block_pipeline.h"
#include "engine/byte_entropy.h"
#include "engine/paths.h"
#include "engine/question_hold.h"
#include "extract_folder.h"
#include "member_name.h"

namespace howa::builtin {
namespace {

constexpr size_t kBlock = 1 << 18;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

std::string plainStoredName(const std::string& stored) {
    // Decoded first: a code page 932 name may hold 0x5C inside a character.
    std::string name = memberNameText(stored).value_or("");
    size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return {};
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return {};
    return name;
}

namespace {

// One member deflated in independent pieces, as pigz does: each piece of the
// input is deflated on its own (primed with the 32 KiB before it, so the
// ratio stays close to one stream's) and ends byte-aligned with a sync
// flush; the last one ends the stream. Pieces go to the cores; this thread
// reads, writes and joins the CRCs in order.
constexpr size_t kPiece = 128 * 1024;
constexpr size_t kDictionary = 32 * 1024;
constexpr size_t kMostWorkers = 16;

// A piece's input lies at kDictionary, the 32 KiB before it just below; its
// output is written from the start of the same buffer, over what deflate
// has already taken into its window, which spares a second buffer per
// piece. The 32 KiB ahead are more than deflate ever needs to flush what it
// holds, so the output never reaches input not yet read.
struct Piece {
    std::vector<unsigned char> in = std::vector<unsigned char>(kDictionary + kPiece);
    size_t out = 0;  // output bytes at the start of in
    size_t dictionary = 0, n = 0;
    bool last = false, ok = true;
    uLong crc = 0;
    z_stream z{};
    bool ready = false;
};

// A piece deflate gains next to nothing on (random bytes, data packed
// already): its bytes' order-0 entropy is within a quarter percent of eight
// bits, and hardly any of them starts a match of four bytes with the 32 KiB
// before it. Level 9 stores such a piece too, after searching it as long as
// any other; stored at once, it comes out no larger.
bool looksIncompressible(const unsigned char* data, size_t n, size_t dictionary) {
    if (n < 4096) return false;
    if (byteEntropyBits(data, n) < 7.98) return false;
    // Where each hash of four bytes was seen last, in the low 16 bits of
    // the place (a small table: a match is missed now and then, and every
    // one counted is checked).
    constexpr size_t kSlots = 8192;
    uint16_t last[kSlots] = {};
    const unsigned char* const from = data - dictionary;
    size_t matched = 0;
    for (size_t i = 0; i + 4 <= dictionary + n; ++i) {
        uint32_t word;
        std::memcpy(&word, from + i, 4);
        const size_t slot = (word * 2654435761u) >> 19;
        const size_t distance = (i - last[slot]) & 0xFFFF;
        last[slot] = static_cast<uint16_t>(i);
        if (i >= dictionary && distance > 0 && distance <= std::min(i, kDictionary) &&
            std::memcmp(from + i - distance, from + i, 4) == 0)
            ++matched;
    }
    return matched * 500 < n;  // under 0.2 %
}

void deflatePiece(Piece& p, int level) {
    p.ok = false;
    if (!p.ready) {
        if (deflateInit2(&p.z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        p.ready = true;
    } else if (deflateReset(&p.z) != Z_OK) {
        return;
    }
    unsigned char* const base = p.in.data();
    unsigned char* const data = base + kDictionary;
    const int pieceLevel = looksIncompressible(data, p.n, p.dictionary) ? 0 : level;
    if (deflateParams(&p.z, pieceLevel, Z_DEFAULT_STRATEGY) != Z_OK) return;
    if (p.dictionary && deflateSetDictionary(&p.z, data - p.dictionary, static_cast<uInt>(p.dictionary)) != Z_OK) return;
    p.crc = crc32(0L, data, static_cast<uInt>(p.n));
    p.z.next_in = data;
    p.z.avail_in = static_cast<uInt>(p.n);
    p.z.next_out = base;
    for (;;) {
        const unsigned char* const before = p.z.next_in;
        const size_t had = static_cast<size_t>(p.z.next_out - base);
        p.z.avail_out = static_cast<uInt>(p.z.next_in - p.z.next_out);  // never past the unread input
        const int r = deflate(&p.z, p.last ? Z_FINISH : Z_SYNC_FLUSH);
        if (r == Z_STREAM_ERROR) return;
        if (p.last ? r == Z_STREAM_END : p.z.avail_in == 0 && p.z.avail_out > 0) break;
        if (p.z.next_in == before && static_cast<size_t>(p.z.next_out - base) == had) return;  // no room gained
    }
    p.out = static_cast<size_t>(p.z.next_out - base);
    p.ok = true;
}

void putLe32(std::vector<unsigned char>& v, uint32_t x) {
    for (int k = 0; k < 4; ++k) v.push_back(static_cast<unsigned char>(x >> (8 * k)));
}

// The header zlib would write: FNAME, the time, "maximum compression"
// for level 9, Unix. FNAME has no marking of its encoding: code page 932
// where the name has that form, as Windows' TAR32 expects.
std::vector<unsigned char> gzipHeader(time_t mtime, int level, const std::string& storedName) {
    std::vector<unsigned char> head = {0x1F, 0x8B, 8, 0x08};
    putLe32(head, static_cast<uint32_t>(mtime));
    head.push_back(level == 9 ? 2 : level == 1 ? 4 : 0);
    head.push_back(3);
    const std::string bytes = storedMemberName(storedName).bytes;
    head.insert(head.end(), bytes.begin(), bytes.end());
    head.push_back(0);
    return head;
}

// The pieces in flight: read and handed to the workers ahead, taken back
// deflated in order.
class DeflatingPieces {
public:
    // This thread mostly waits here, so the workers may take every core, as
    // pigz's do. It takes up no piece itself: deflating one takes
    // milliseconds, in which the reading and writing would stand still
    // (measured slower on 2 and 15 CPUs). Each worker costs about 0.42 MiB
    // (its deflate state and piece): sixteen at most keep a conversion's
    // peak near 13.4 MiB, the encoder following, within the 16 MiB it may take.
    DeflatingPieces(int64_t size, int level) : DeflatingPieces(workersFor(size), level) {}

    // Every piece is done before its state goes.
    ~DeflatingPieces() {
        for (size_t k = taken_; k < filled_; ++k) pipeline_.wait(k % pieces_.size());
        for (Piece& p : pieces_)
            if (p.ready) deflateEnd(&p.z);
    }

    // Reads the input into the free pieces and hands them on; false on a
    // read error or when the work is to stop (done bytes of size written).
    bool readAhead(FILE* in, uint64_t done, int64_t size) {
        while (!readAll_ && filled_ - taken_ < pieces_.size()) {
            const size_t k = filled_ % pieces_.size();
            Piece& p = pieces_[k];
            std::copy(tail_.begin(), tail_.end(), p.in.begin() + static_cast<long>(kDictionary - tail_.size()));
            p.dictionary = tail_.size();
            p.n = std::fread(p.in.data() + kDictionary, 1, kPiece, in);
            if (std::ferror(in) || !workGoesOn(static_cast<int64_t>(done), size)) return false;
            // A short read is the end; a full one may be followed by nothing,
            // which costs one empty last piece.
            p.last = readAll_ = p.n < kPiece;
            const size_t keep = std::min(kDictionary, p.dictionary + p.n);
            tail_.assign(p.in.begin() + static_cast<long>(kDictionary + p.n - keep),
                         p.in.begin() + static_cast<long>(kDictionary + p.n));
            pipeline_.submit(k);
            ++filled_;
        }
        return true;
    }

    // The next piece, deflated, or nullptr after the last.
    const Piece* next() {
        if (taken_ == filled_) return nullptr;
        const size_t k = taken_++ % pieces_.size();
        pipeline_.wait(k);
        return &pieces_[k];
    }

private:
    static size_t workersFor(int64_t size) {
        const size_t workers = BlockPipeline::workersFor(size, kPiece, kMostWorkers - 1);
        return workers > 0 ? workers + 1 : 0;
    }
    DeflatingPieces(size_t workers, int level)
        : pieces_(workers + 1), pipeline_(workers, [this, level](size_t k) { deflatePiece(pieces_[k], level); }) {}

    std::vector<Piece> pieces_;
    BlockPipeline pipeline_;
    std::vector<unsigned char> tail_;  // the last 32 KiB read, the next piece's dictionary
    size_t filled_ = 0, taken_ = 0;
    bool readAll_ = false;
};

// The member's deflated data, from in to out; crc and total take in what
// was read. False when reading, deflating or writing failed, or the work
// stopped.
bool deflateBody(FILE* in, FILE* out, int64_t size, int level, uLong& crc, uint64_t& total) {
    DeflatingPieces pieces(size, level);
    for (;;) {
        if (!pieces.readAhead(in, total, size)) return false;
        const Piece* p = pieces.next();
        if (!p) return true;
        // A piece deflated while the stop question came waits for the answer.
        waitWhileQuestionOpen();
        if (!p->ok || std::fwrite(p->in.data(), 1, p->out, out) != p->out) return false;
        crc = crc32_combine(crc, p->crc, static_cast<z_off_t>(p->n));
        total += p->n;
        publishWritten(out);
    }
}

}  // namespace

int32_t gzipFile(const std::string& source, const std::string& target, const std::string& storedName, int level) {
    File in(std::fopen(source.c_str(), "rb"));
    if (!in) return 1;
    struct stat st {};
    if (::fstat(fileno(in.get()), &st) != 0) return 1;
    std::string temp;
    File out(openPartialBeside(target, temp));
    if (!out) return 1;

    const std::vector<unsigned char> head = gzipHeader(st.st_mtime, level, storedName);
    bool ok = std::fwrite(head.data(), 1, head.size(), out.get()) == head.size();
    // Written strictly front to back: whoever follows the archive may read
    // each piece as soon as it is out.
    if (FollowedArchive* follow = followedPacking()) follow->writingAt(temp);
    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t total = 0;
    ok = ok && deflateBody(in.get(), out.get(), static_cast<int64_t>(st.st_size), level, crc, total);
    std::vector<unsigned char> trailer;
    putLe32(trailer, static_cast<uint32_t>(crc));
    putLe32(trailer, static_cast<uint32_t>(total));
    if (ok && std::fwrite(trailer.data(), 1, trailer.size(), out.get()) != trailer.size()) ok = false;
    if (ok) publishWritten(out.get());
    if (std::fclose(out.release()) != 0) ok = false;
    if (!ok) {
        std::remove(temp.c_str());
        return 1;
    }
    return commitTemp(temp, target);
}

bool looksLikeGzip(const std::string& path) {
    File in(std::fopen(path.c_str(), "rb"));
    unsigned char sig[2] = {};
    return in && std::fread(sig, 1, 2, in.get()) == 2 && sig[0] == 0x1F && sig[1] == 0x8B;
}

namespace {

class FileSource : public ByteSource {
public:
    explicit FileSource(FILE* f) : f_(f) {
        struct stat st {};
        size_ = ::fstat(fileno(f_), &st) == 0 ? st.st_size : 0;
    }
    int64_t read(void* buffer, size_t n) override {
        const size_t got = std::fread(buffer, 1, n, f_);
        if (got == 0 && std::ferror(f_)) return -1;
        position_ += static_cast<int64_t>(got);
        return static_cast<int64_t>(got);
    }
    int64_t position() const override { return position_; }
    int64_t known() override { return size_; }

private:
    FILE* f_;
    int64_t size_ = 0, position_ = 0;
};

// What libarchive could take, in the first n bytes of a gzip member's data
// (512 when there are that many), for a tar header or the start of one more
// filter's stream: true whenever in doubt.
bool mayBeTarOrFilter(const unsigned char* h, size_t n) {
    auto starts = [&](const char* signature, size_t k) { return n >= k && std::memcmp(h, signature, k) == 0; };
    if (starts("\x1F\x8B", 2) || starts("BZh", 3) || starts("\xFD" "7zXZ", 5)) return true;
    if (n < 512) return false;  // too short for a tar header
    // Its tar reader takes a block of zeros for an archive's end, and any
    // other header only with octal digits, spaces and NULs in the checksum.
    for (size_t i = 148; i < 156; ++i)
        if (h[i] != ' ' && h[i] != 0 && (h[i] < '0' || h[i] > '7')) return false;
    return true;
}

// One gunzip into a folder: the inflating stream, and the file made once
// the name is known.
class Gunzip {
public:
    Gunzip(ByteSource& in, const std::string& archive, ExtractFolder& dest, ExtractionRules* rules)
        : in_(in), archive_(archive), dest_(dest), rules_(rules), out_(dest.root(), rules) {
        if (inflateInit2(&z_, 15 + 16) != Z_OK) return;
        ready_ = true;
        header_.name = reinterpret_cast<Bytef*>(nameBuf_.data());
        header_.name_max = static_cast<uInt>(nameBuf_.size() - 1);
        inflateGetHeader(&z_, &header_);
    }
    ~Gunzip() {
        if (ready_) inflateEnd(&z_);
    }
    Gunzip(const Gunzip&) = delete;
    Gunzip& operator=(const Gunzip&) = delete;

    bool ready() const { return ready_; }

    // Inflates the members one after another into the file, up to the end
    // of the last; 0, or the result that ends the extraction.
    int32_t inflateMembers() {
        for (;;) {
            if (!workGoesOn(in_.position(), in_.known())) return 1;
            if (z_.avail_in == 0 && (!refill() || z_.avail_in == 0)) return 1;  // cut short inside a member
            z_.next_out = outBuf_.data();
            z_.avail_out = static_cast<uInt>(outBuf_.size());
            const int r = inflate(&z_, Z_NO_FLUSH);
            bool ok = r == Z_OK || r == Z_STREAM_END || r == Z_BUF_ERROR;
            noteFirstHeader();
            if (const size_t have = outBuf_.size() - z_.avail_out) {
                if (int32_t refused = start(); refused != 0) return refused;
                if (!out_.write(outBuf_.data(), have, written_)) ok = false;
                written_ += static_cast<off_t>(have);
            }
            if (!ok) return 1;
            if (r != Z_STREAM_END) continue;
            // Another member may follow; anything else after the end is ignored.
            if (z_.avail_in == 0 && !refill()) return 1;
            if (z_.avail_in < 2 || z_.next_in[0] != 0x1F || z_.next_in[1] != 0x8B) return 0;
            header_.name = nullptr;
            inflateReset(&z_);
        }
    }

    // The file, made now when no member held data, with the first member's
    // time and its name.
    int32_t finish() {
        if (int32_t r = start(); r != 0) return r;
        const struct timespec times[2] = {{mtime_, mtime_ > 0 ? 0 : UTIME_OMIT}, {mtime_, mtime_ > 0 ? 0 : UTIME_OMIT}};
        if (!out_.finish(written_, times) || !in_.whole()) return 1;
        return out_.commit(name_);
    }

private:
    // Bytes of the archive read and not yet inflated.
    bool refill() {
        const int64_t n = in_.read(inBuf_.data(), inBuf_.size());
        z_.next_in = inBuf_.data();
        z_.avail_in = n > 0 ? static_cast<uInt>(n) : 0;
        return n >= 0;
    }

    void noteFirstHeader() {
        if (!firstMember_ || header_.done != 1) return;
        stored_.assign(nameBuf_.data());
        mtime_ = static_cast<time_t>(header_.time);
        firstMember_ = false;
    }

    // The name is known once the first header is read, before any data:
    // checked against the kept files then, and the file made.
    int32_t start() {
        if (started_) return 0;
        name_ = plainStoredName(stored_);
        if (name_.empty()) name_ = fstrStripPath(fstrRemoveExtension(archive_));
        if (name_.empty()) name_ = "data";
        if (int32_t kept = dest_.checkKept(name_); kept != 0) return kept;
        const mode_t mode = rules_ && rules_->fileMode >= 0 ? static_cast<mode_t>(rules_->fileMode & 0777) : 0666;
        if (int32_t r = out_.create(mode); r != 0) return r;
        started_ = true;
        return 0;
    }

    ByteSource& in_;
    const std::string& archive_;
    ExtractFolder& dest_;
    ExtractionRules* rules_;
    NewFile out_;
    off_t written_ = 0;
    std::string stored_, name_;
    bool started_ = false, firstMember_ = true, ready_ = false;
    time_t mtime_ = 0;
    z_stream z_{};
    std::vector<char> nameBuf_ = std::vector<char>(4096, '\0');
    gz_header header_{};
    std::vector<unsigned char> inBuf_ = std::vector<unsigned char>(kBlock);
    std::vector<unsigned char> outBuf_ = std::vector<unsigned char>(kBlock);
};

}  // namespace

bool startsWithPlainGzip(ByteSource& in) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
    unsigned char input[4096], head[512];
    z.next_out = head;
    z.avail_out = sizeof head;
    int r = Z_OK;
    bool plain = false;
    while (z.avail_out > 0 && r != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const int64_t n = in.read(input, sizeof input);
            if (n <= 0) break;  // cut short, or not readable: in doubt
            z.next_in = input;
            z.avail_in = static_cast<uInt>(n);
        }
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) break;
    }
    const size_t got = sizeof head - z.avail_out;
    if (got == sizeof head) {
        plain = !mayBeTarOrFilter(head, got);
    } else if (r == Z_STREAM_END && z.avail_in == 0) {
        // Less than a tar header in a member that nothing follows.
        unsigned char more = 0;
        plain = !mayBeTarOrFilter(head, got) && in.read(&more, 1) == 0;
    }
    inflateEnd(&z);
    return plain;
}

bool holdsPlainGzip(const std::string& path) {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) return false;
    FileSource source(in.get());
    return startsWithPlainGzip(source);
}

int32_t gunzipInto(const std::string& archive, const std::string& destFolder, ExtractionRules* rules) {
    File in(std::fopen(archive.c_str(), "rb"));
    if (!in) return 1;
    FileSource source(in.get());
    return gunzipFrom(source, archive, destFolder, rules);
}

int32_t gunzipFrom(ByteSource& in, const std::string& archive, const std::string& destFolder, ExtractionRules* rules) {
    ExtractFolder dest;
    dest.setRules(rules);
    if (int32_t r = dest.open(destFolder); r != 0) return r;
    Gunzip gunzip(in, archive, dest, rules);
    if (!gunzip.ready()) return 1;
    if (int32_t r = gunzip.inflateMembers(); r != 0) return r;
    return gunzip.finish();
}

}  // namespace howa::builtin
