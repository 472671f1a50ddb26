// The fast body kernels against the plain definitions: the encoder against a
// record built digit by digit, every decoder kernel against the scalar state
// machine, and any chunking against one call.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <filesystem>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/bits.h"
#include "engine/blank_codec.h"
#include "engine/blank_format.h"
#include "engine/decoder.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using Bytes = std::vector<uint8_t>;

std::string recordOf(uint8_t v) {
    std::string r;
    int top = 7;
    while (top > 0 && !((v >> top) & 1)) --top;
    for (int bit = top; bit >= 0; --bit) r += ((v >> bit) & 1) ? '\t' : ' ';
    return r + "\x81\x40";
}

Bytes encode(const Bytes& data) {
    std::vector<char> out(blankEncodeBound(data.size()));
    out.resize(blankEncode(data.data(), data.size(), out.data()));
    return Bytes(out.begin(), out.end());
}

Bytes randomBytes(std::mt19937& rng, size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

struct Result {
    Bytes out;
    BlankDecodeState state;
};

bool operator==(const Result& a, const Result& b) {
    return a.out == b.out && a.state.value == b.state.value && a.state.digits == b.state.digits &&
           a.state.pendingLead == b.state.pendingLead && a.state.records == b.state.records &&
           a.state.damaged == b.state.damaged;
}

std::ostream& operator<<(std::ostream& os, const Result& r) {
    return os << r.out.size() << " bytes, value " << r.state.value << ", digits " << r.state.digits << ", lead "
              << r.state.pendingLead << ", records " << r.state.records << (r.state.damaged ? ", damaged" : "");
}

// Feeds body in chunks of the given size (0: one call); a damaged state
// stops the feeding, as the decoder does.
template <class Decode>
Result decodeIn(const Bytes& body, size_t chunk, Decode decode) {
    Result r;
    if (chunk == 0) chunk = body.size() + 1;
    for (size_t at = 0; at < body.size() && !r.state.damaged; at += chunk) {
        size_t n = std::min(chunk, body.size() - at);
        Bytes out(blankDecodeBound(n));
        out.resize(decode(r.state, body.data() + at, n, out.data()));
        r.out.insert(r.out.end(), out.begin(), out.end());
    }
    return r;
}

Result scalar(const Bytes& body) { return decodeIn(body, 0, blankDecodeScalar); }

// Bodies built from pieces: records of SP/TAB digits, IDSPs, and other CP932
// characters the decoder has to count as single digits.
class BodyMaker {
public:
    explicit BodyMaker(uint32_t seed) : rng_(seed) {}

    void digits(size_t n, bool leadingZeros = false) {
        for (size_t k = 0; k < n; ++k) body_.push_back(k == 0 && !leadingZeros ? '\t' : rng_() % 2 ? '\t' : ' ');
    }
    void idsp() { body_.insert(body_.end(), {0x81, 0x40}); }
    void other() {
        static const Bytes singles = {0x40, 0x41, 0x7F, 0xA0, 0xC5, 0xDF, 0xFD, 0xFE, 0xFF, 0x00, 0x0A, 0x30};
        switch (rng_() % 4) {
            case 0: body_.push_back(singles[rng_() % singles.size()]); break;
            case 1: body_.insert(body_.end(), {lead(), trail()}); break;  // a two-byte character
            case 2: body_.insert(body_.end(), {lead(), ' '}); break;      // a lead without its trail
            default: body_.insert(body_.end(), {0x81, 0x81, 0x40}); break;  // IDSP inside a character
        }
    }
    Bytes take() { return std::move(body_); }
    std::mt19937& rng() { return rng_; }

private:
    uint8_t lead() { return static_cast<uint8_t>(rng_() % 2 ? 0x81 + rng_() % 0x1F : 0xE0 + rng_() % 0x1D); }
    uint8_t trail() { return static_cast<uint8_t>(rng_() % 2 ? 0x40 + rng_() % 0x3F : 0x80 + rng_() % 0x7D); }
    std::mt19937 rng_;
    Bytes body_;
};

// Records of 1 to 30 digits (leading SPs allowed, values within a byte), with
// CP932 characters mixed in at the given rate per record.
Bytes mixedBody(uint32_t seed, size_t records, unsigned otherPercent) {
    BodyMaker m(seed);
    for (size_t r = 0; r < records; ++r) {
        auto kind = static_cast<unsigned>(m.rng()() % 100);
        if (kind < otherPercent) m.other();
        else if (kind < otherPercent + 5) m.digits(9 + m.rng()() % 22, true);  // long: some valid, most damaged
        else m.digits(1 + m.rng()() % 8);
        m.idsp();
    }
    return m.take();
}

class KernelTest : public ::testing::TestWithParam<BlankKernel> {
protected:
    void SetUp() override {
        if (!blankKernelAvailable(GetParam())) GTEST_SKIP() << "this CPU lacks the kernel";
    }
    Result fast(const Bytes& body, size_t chunk = 0) {
        BlankKernel k = GetParam();
        return decodeIn(body, chunk, [k](BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
            return blankDecodeWith(k, s, in, n, out);
        });
    }
};

TEST(BlankEncode, EveryByteValueAndEveryTailLength) {
    Bytes all(256);
    for (int v = 0; v < 256; ++v) all[static_cast<size_t>(v)] = static_cast<uint8_t>(v);
    std::mt19937 rng(7);
    for (const Bytes& data : {all, randomBytes(rng, 1001), randomBytes(rng, 8), randomBytes(rng, 7), Bytes{}}) {
        std::string expected;
        for (uint8_t b : data) expected += recordOf(b);
        Bytes got = encode(data);
        EXPECT_EQ(std::string(got.begin(), got.end()), expected) << data.size() << " bytes";
    }
}

TEST_P(KernelTest, RoundTripsEncodedData) {
    std::mt19937 rng(1);
    for (size_t n : {0u, 1u, 7u, 64u, 65u, 1000u, 100000u}) {
        Bytes data = randomBytes(rng, n);
        Bytes body = encode(data);
        Result r = fast(body);
        EXPECT_EQ(r.out, data) << n;
        EXPECT_TRUE(blankDecodeComplete(r.state));
        EXPECT_EQ(r.state.records, n);
        EXPECT_EQ(r, scalar(body));
    }
}

TEST_P(KernelTest, EqualsScalarOnMixedBodies) {
    struct Case {
        const char* name;
        unsigned otherPercent;
    } cases[] = {{"SP/TAB/IDSP only", 0}, {"some other characters", 3}, {"many other characters", 40}};
    for (const Case& c : cases) {
        for (uint32_t seed = 0; seed < 20; ++seed) {
            Bytes body = mixedBody(seed, 3000, c.otherPercent);
            Bytes cut(body.begin(), body.end() - seed % 3);  // also end inside an IDSP or a record
            EXPECT_EQ(fast(body), scalar(body)) << c.name << ", seed " << seed;
            EXPECT_EQ(fast(cut), scalar(cut)) << c.name << ", seed " << seed << ", cut";
        }
    }
}

// Each byte value followed by a trail-range byte, alone in a window of plain
// records at every offset: the kernel's idea of a lead byte must be the
// scalar decoder's at both ends of both ranges.
TEST_P(KernelTest, EveryByteValueBesideAPlainWindow) {
    for (unsigned b = 0; b < 256; ++b) {
        for (uint8_t next : {uint8_t{0x41}, uint8_t{0x20}}) {
            for (size_t offset : {0u, 1u, 31u, 62u, 63u, 64u}) {
                Bytes body;
                while (body.size() < offset) body.insert(body.end(), {'\t', 0x81, 0x40});
                body.resize(offset);
                body.insert(body.end(), {static_cast<uint8_t>(b), next, 0x81, 0x40});
                while (body.size() < 256) body.insert(body.end(), {'\t', ' ', 0x81, 0x40});
                EXPECT_EQ(fast(body), scalar(body)) << "byte " << b << ", then " << int{next} << ", at " << offset;
            }
        }
    }
}

TEST_P(KernelTest, DamagedRecordAtEveryPosition) {
    std::mt19937 rng(3);
    const Bytes data = randomBytes(rng, 80);
    const struct {
        const char* name;
        std::string record;
    } faults[] = {
        {"value over 255", std::string(9, '\t') + "\x81\x40"},
        {"31 digits", std::string(31, ' ') + "\x81\x40"},
        {"two-byte character over 255", "\t\t\t\t\t\t\t\t\x88\x9F\x81\x40"},
        {"lone lead byte as the 31st digit", std::string(30, ' ') + "\x81 \x81\x40"},
    };
    for (const auto& f : faults) {
        for (size_t at = 0; at <= data.size(); ++at) {
            Bytes body = encode(Bytes(data.begin(), data.begin() + static_cast<long>(at)));
            body.insert(body.end(), f.record.begin(), f.record.end());
            Bytes rest = encode(Bytes(data.begin() + static_cast<long>(at), data.end()));
            body.insert(body.end(), rest.begin(), rest.end());
            Result expected = scalar(body);
            ASSERT_TRUE(expected.state.damaged) << f.name;
            EXPECT_EQ(expected.state.records, at);
            EXPECT_EQ(fast(body), expected) << f.name << " at record " << at;
        }
    }
}

// Any cut of the body into chunks gives the result of one call: records,
// IDSPs and two-byte characters cut by a chunk end carry over in the state.
TEST_P(KernelTest, EveryChunkSizeGivesTheOneShotResult) {
    std::mt19937 rng(5);
    const Bytes bodies[] = {encode(randomBytes(rng, 700)), mixedBody(11, 400, 0), mixedBody(12, 400, 20)};
    for (const Bytes& body : bodies) {
        Result whole = fast(body);
        ASSERT_EQ(whole, scalar(body));
        for (size_t chunk = 1; chunk <= 254; ++chunk) EXPECT_EQ(fast(body, chunk), whole) << "chunk " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest,
                         ::testing::Values(BlankKernel::Portable, BlankKernel::Sse2, BlankKernel::Avx2, BlankKernel::Avx512,
                                           BlankKernel::Wasm),
                         [](const ::testing::TestParamInfo<BlankKernel>& p) {
                             switch (p.param) {
                                 case BlankKernel::Portable: return std::string("Portable");
                                 case BlankKernel::Sse2: return std::string("Sse2");
                                 case BlankKernel::Avx2: return std::string("Avx2");
                                 case BlankKernel::Wasm: return std::string("Wasm");
                                 default: return std::string("Avx512");
                             }
                         });

// The whole decoder on bodies of many blocks, which it cuts after
// IDSPs and decodes on worker threads: the bytes of one scalar pass, and a
// damaged record refused wherever it sits relative to the block ends.
class DecoderBlocks : public ::testing::Test {
protected:
    static std::string converted(const Bytes& body, uint64_t records) {
        std::string file = std::string(kMarkerNormal) + numToBlankRun(static_cast<int32_t>(records));
        for (int k = 0; k < 3; ++k) file += kIdsp;
        return file + std::string(body.begin(), body.end());
    }
    // Restores the body; the error number, 0 when it restored.
    int32_t restore(const Bytes& body, uint64_t records, Bytes& out) {
        test::ScriptedSurface ui;
        std::string path = dir.write("b_E.txt", converted(body, records));
        try {
            DecodeBlankText(ui, path, dir.folder(), "out", true);
        } catch (const HowaError& e) {
            return e.number();
        }
        std::ifstream f(dir.file("out"), std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(f), {});
        return 0;
    }
    test::TempDir dir;
};

// Valid records whose 1 digits are TABs, other single bytes and two-byte
// characters, some with leading SPs; a stretch of records that offer no place
// to cut (every IDSP follows the trail 0x9F of 88 9F).
Bytes cp932Body(uint32_t seed, size_t size, size_t uncutFrom, size_t uncutTo) {
    BodyMaker m(seed);
    Bytes body;
    std::mt19937& rng = m.rng();
    bool trapSet = false;
    while (body.size() < size) {
        if (!trapSet && body.size() + 21 >= kDecodeBlock - 10) {
            // The first block ends on 88 81 40, where 81 40 is no IDSP.
            while (body.size() < kDecodeBlock - 10) body.insert(body.end(), {'\t', 0x81, 0x40});
            body.insert(body.end(), kDecodeBlock - 3 - body.size(), ' ');
            body.insert(body.end(), {0x88, 0x81, 0x40, 0x81, 0x40});
            trapSet = true;
            continue;
        }
        if (body.size() >= uncutFrom && body.size() < uncutTo) {
            body.insert(body.end(), {' ', 0x88, 0x9F, 0x81, 0x40});
            continue;
        }
        const size_t zeros = rng() % 3, digits = 1 + rng() % 8;
        for (size_t k = 0; k < zeros; ++k) body.push_back(' ');
        for (size_t k = 0; k < digits; ++k) {
            switch (k == 0 ? 1 + rng() % 3 : rng() % 4) {
                case 0: body.push_back(' '); break;
                case 1: body.push_back('\t'); break;
                case 2: body.push_back('@'); break;
                default: body.insert(body.end(), {static_cast<uint8_t>(0x81 + rng() % 0x1F), static_cast<uint8_t>(0x40 + rng() % 0xBD)});
            }
            if (body.back() == 0x7F) body.back() = 0x80;  // 0x7F is no trail
        }
        body.insert(body.end(), {0x81, 0x40});
    }
    return body;
}

TEST_F(DecoderBlocks, EqualsOneScalarPass) {
    std::mt19937 rng(21);
    const struct {
        const char* name;
        Bytes body;
    } rows[] = {
        {"random data", encode(randomBytes(rng, 1200 * 1024))},
        {"CP932 characters across block ends", cp932Body(1, 6 * kDecodeBlock, 0, 0)},
        {"a block with no place to cut", cp932Body(2, 6 * kDecodeBlock, kDecodeBlock / 2, 3 * kDecodeBlock)},
    };
    for (const auto& r : rows) {
        Result expected = scalar(r.body);
        ASSERT_TRUE(blankDecodeComplete(expected.state)) << r.name;
        Bytes out;
        ASSERT_EQ(restore(r.body, expected.state.records, out), 0) << r.name;
        EXPECT_TRUE(out == expected.out) << r.name;
    }
}

TEST_F(DecoderBlocks, DamageAnywhereIsRefusedAndWritesNothing) {
    std::mt19937 rng(22);
    const Bytes data = randomBytes(rng, 600 * 1024);
    const Bytes body = encode(data);
    const std::string bad = std::string(9, '\t') + "\x81\x40";
    for (size_t near : {kDecodeBlock - 4, kDecodeBlock, kDecodeBlock + 3, 2 * kDecodeBlock + 1, body.size() - 12}) {
        // Replace the record that starts nearest after the offset.
        size_t at = near;
        while (at > 0 && !(body[at - 2] == 0x81 && body[at - 1] == 0x40)) ++at;
        size_t end = at;
        while (!(body[end] == 0x81 && body[end + 1] == 0x40)) ++end;
        Bytes damaged(body.begin(), body.begin() + static_cast<long>(at));
        damaged.insert(damaged.end(), bad.begin(), bad.end());
        damaged.insert(damaged.end(), body.begin() + static_cast<long>(end + 2), body.end());
        Bytes out;
        EXPECT_EQ(restore(damaged, data.size(), out), errDamagedFile) << "near " << near;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"b_E.txt"}) << "near " << near;
    }
    Bytes out;
    EXPECT_EQ(restore(body, data.size() - 1, out), errDamagedFile) << "one record more than stored";
    EXPECT_EQ(restore(Bytes(body.begin(), body.end() - 1), data.size(), out), errDamagedFile) << "unclosed";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"b_E.txt"});
    ASSERT_EQ(restore(body, data.size(), out), 0);
    EXPECT_TRUE(out == data);
}

// Large outputs claim disk space ahead of the writes; the committed file
// holds exactly what was written and no claimed space past its end.
TEST(LargeOutput, KeepsNoClaimedSpacePastItsEnd) {
    test::TempDir dir;
    const std::string block(1 << 20, 'x');
    {
        AtomicOutput out(dir.file("big"));
        for (int k = 0; k < 5; ++k) out.write(block.data(), block.size());
        out.write("tail", 4);
        out.commit();
    }
    EXPECT_EQ(fileSize(dir.file("big")), 5 * (1 << 20) + 4);
#ifndef _WIN32  // space is claimed ahead only where the system offers it
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("big").c_str(), &st), 0);
    EXPECT_LT(static_cast<int64_t>(st.st_blocks) * 512, st.st_size + (1 << 20));
#endif
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big"});
}

#ifndef _WIN32  // space is claimed ahead only where the system offers it
// An output that says where it will end claims no space past that end: the
// space given back at commit is what a file system that discards freed
// blocks waits for, up to a second for tens of MiB here.
TEST(LargeOutput, ClaimsNoFurtherThanItsExpectedEnd) {
    test::TempDir dir;
    const std::string block(1 << 20, 'x');
    struct stat st {};
    {
        AtomicOutput out(dir.file("big"));
        out.expectEnd(5 * (1 << 20) + 4);
        for (int k = 0; k < 5; ++k) out.write(block.data(), block.size());
        ASSERT_EQ(::stat(out.partialPath().c_str(), &st), 0);
    }
    EXPECT_EQ(st.st_size, 5 << 20);
    EXPECT_LE(static_cast<int64_t>(st.st_blocks) * 512, st.st_size + (1 << 20));
}
#endif

#ifdef __linux__
// In a file system held in memory a claim is zeroed memory: an output of
// 5 MiB there takes no 64 MiB ahead of its writes.
TEST(LargeOutput, ClaimsNothingAheadInMemory) {
    struct statfs fs {};
    if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC) GTEST_SKIP() << "no tmpfs at /dev/shm";
    char folder[] = "/dev/shm/howa-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string block(1 << 20, 'x');
    struct stat st {};
    {
        AtomicOutput out(std::string(folder) + "/big");
        for (int k = 0; k < 5; ++k) out.write(block.data(), block.size());
        for (const auto& e : std::filesystem::directory_iterator(folder)) ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    }
    ::rmdir(folder);
    EXPECT_EQ(st.st_size, 5 << 20);
    EXPECT_LE(static_cast<int64_t>(st.st_blocks) * 512, st.st_size + (1 << 20));
}
#endif

}  // namespace
}  // namespace howa
