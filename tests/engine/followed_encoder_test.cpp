// Encoding an archive while it is written gives exactly the converted file
// that encoding the finished archive gives, whatever the writer does: grow
// past the guessed header, end smaller than guessed, patch its header at the
// end, write everything again, or never say where it writes. A stop or a
// writer that gives up leaves nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/blank_format.h"
#include "engine/encoder.h"
#include "engine/errors.h"
#include "engine/followed_encoder.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

// How the stand-in packer writes its archive.
struct Script {
    const char* name;
    size_t size;
    // The share of the input it says it packed: 1 in step with the archive,
    // 0 none at all, N > 1 as if the archive were to end N times larger, -1
    // all of it from the start (as if the archive were complete).
    int shareScale = 1;
    size_t patched = 0;       // first bytes written as zeros, the real ones at the end
    bool rewriteAll = false;  // everything cut back and written again
    bool tellPath = true;
    // Holds on past the first MiB until the encoder has made its guess.
    bool waitForGuess = false;
    // Ends the packing only once the encoder took in the whole length.
    bool waitForLength = false;
};

constexpr size_t kChunk = 64 * 1024;

bool partialFilesIn(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(fsPath(folder)))
        if (utf8Path(e.path().filename()).rfind(kPartialPrefix, 0) == 0) return true;
    return false;
}

void waitForPartialFileIn(const std::string& folder) {
    for (int i = 0; i < 20000 && !partialFilesIn(folder); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Until the encoder took in the archive's length, or gave up.
void waitForLengthTaken(FollowedEncoder& encoder, FollowedArchive& follow, uint64_t length) {
    for (int i = 0; i < 20000 && encoder.lengthTaken() != length && !follow.lengths.readerGone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Writes bytes as archive through a partial file, publishing as it goes.
void pack(FollowedArchive& follow, const std::string& archive, const std::string& bytes, const Script& s) {
    const std::string partial = archive + ".partial";
    FILE* f = std::fopen(partial.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    if (s.tellPath) follow.writingAt(partial);
    bool waited = false;
    auto put = [&](const std::string& src) {
        for (size_t at = 0; at < src.size(); at += kChunk) {
            if (s.waitForGuess && !waited && at > (1u << 20)) {
                waitForPartialFileIn(utf8Path(fsPath(archive).parent_path()));
                waited = true;
            }
            const size_t n = std::min(kChunk, src.size() - at);
            std::fwrite(src.data() + at, 1, n, f);
            std::fflush(f);
            follow.lengths.grew(at + n);
            if (s.shareScale < 0) follow.packed(1, 1);
            if (s.shareScale > 0)
                follow.packed(static_cast<int64_t>(at + n), static_cast<int64_t>(src.size()) * s.shareScale);
        }
    };
    if (s.rewriteAll) {
        put(randomBytes(bytes.size(), 99));
        follow.rewrote(UINT64_MAX);
        std::fclose(f);
        f = std::fopen(partial.c_str(), "wb");  // cut back to nothing
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    } else {
        std::string first = bytes;
        std::fill(first.begin(), first.begin() + static_cast<long>(s.patched), '\0');
        put(first);
        if (s.patched) {
            std::fseek(f, 0, SEEK_SET);
            std::fwrite(bytes.data(), 1, s.patched, f);
            follow.rewrote(s.patched);
        }
    }
    std::fclose(f);
    fs::rename(partial, archive);
}


struct Followed {
    TempDir work;
    std::string archive = work.file("packed.gz");
    std::string output = work.file("packed_E.txt");
    FollowedArchive follow;
    ScriptedSurface ui;
};

std::string expectedFor(Followed& r) {
    ScriptedSurface quiet;
    EncodeBlankText(quiet, r.archive, r.work.folder(), "expected.txt", false, kMarkerCompressed);
    return readFile(r.work.file("expected.txt"));
}

TEST(FollowedEncoder, GivesTheFileThatEncodingTheFinishedArchiveGives) {
    const Script scripts[] = {
        {"guess holds", 3u << 20, 1, 0, false, true, true},
        {"grows past the guessed header", (2u << 20) + 70000, -1, 0, false, true, true},
        {"ends smaller than guessed", 3u << 19, 8, 0, false, true, true},
        // The pace says 1.5 GB, past what a header holds: only the real size may refuse.
        {"guessed past the largest size", 3u << 19, 1000, 0, false, true, true, true},
        {"one byte below a power of two", (2u << 20) - 1},
        {"at a power of two", 2u << 20},
        {"tells no share", 3u << 20, 0},
        {"patches its header at the end", 3u << 20, 1, 40},
        {"writes everything again", 3u << 20, 1, 0, true, true, true},
        {"never says where it writes", 3u << 20, 1, 0, false, false},
        {"too small to follow", 200000},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        Followed r;
        const std::string bytes = randomBytes(s.size, static_cast<unsigned>(s.size));
        FollowedEncoder encoder(r.follow, r.archive, r.output, {}, std::string(kMarkerCompressed),
                                static_cast<int64_t>(s.size));
        encoder.start();
        std::thread writer([&] { pack(r.follow, r.archive, bytes, s); });
        writer.join();
        if (s.waitForLength) waitForLengthTaken(encoder, r.follow, s.size);
        r.follow.lengths.finish();
        ASSERT_TRUE(encoder.complete(r.ui, true));
        encoder.commit();
        EXPECT_EQ(readFile(r.output), expectedFor(r));
        EXPECT_FALSE(partialFilesIn(r.work.path()));
        // The cases reach the paths they are named for.
        const FollowedEncoder::Record record = encoder.record();
        const std::string name = s.name;
        if (name == "guess holds") {
            EXPECT_TRUE(record.guessHeld);
            EXPECT_EQ(record.copies, 0);
        } else if (name == "grows past the guessed header") {
            EXPECT_GE(record.copies, 1);
        } else if (name == "ends smaller than guessed") {
            EXPECT_FALSE(record.guessHeld);
        } else if (name == "writes everything again") {
            EXPECT_EQ(record.redone, 1);
        }
    }
}

// An archive past the largest size a header holds is refused as too large
// (errTooLarge), whether the encoder had begun or not; nothing is left. The
// archive is sparse past its first bytes: no GiB is written.
TEST(FollowedEncoder, AnArchiveTooLargeForTheHeaderIsRefusedAsTooLarge) {
    const struct Row {
        const char* name;
        size_t written;  // real bytes published before the archive grows past the bound
        int shareScale;  // as in Script
    } rows[] = {
        {"at once", 0, 0},
        {"after the encoding began", 2u << 20, 0},
        {"its pace telling so from the start", 2u << 20, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Followed f;
        const auto size = static_cast<uint64_t>(kMaxStoredSize) + 1;
        FollowedEncoder encoder(f.follow, f.archive, f.output, {}, std::string(kMarkerCompressed),
                                static_cast<int64_t>(size));
        encoder.start();
        const std::string partial = f.archive + ".partial";
        FILE* out = std::fopen(partial.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        f.follow.writingAt(partial);
        if (r.written) {
            const std::string bytes = randomBytes(r.written, 8);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fflush(out);
            f.follow.lengths.grew(bytes.size());
            if (r.shareScale) f.follow.packed(static_cast<int64_t>(r.written), static_cast<int64_t>(size));
            if (!r.shareScale) waitForPartialFileIn(f.work.folder());  // the encoding began
        }
        std::fclose(out);
        fs::resize_file(partial, size);
        f.follow.lengths.grew(size);
        if (r.shareScale) f.follow.packed(static_cast<int64_t>(size), static_cast<int64_t>(size));
        waitForLengthTaken(encoder, f.follow, size);
        fs::rename(partial, f.archive);
        f.follow.lengths.finish();
        EXPECT_EQ(errorOf([&] { encoder.complete(f.ui, false); }), errTooLarge);
        EXPECT_EQ(f.work.names(), std::vector<std::string>{"packed.gz"});
    }
}

// A file whose first half packs to a quarter and whose second half does not
// pack at all: the pace of the first half alone guesses a header too short,
// and the body would move once the archive outgrew it. The samples of the
// input see the second half, and the first guess holds.
TEST(FollowedEncoder, TheInputsSamplesGuessAFileThatPacksOtherwiseInItsSecondHalf) {
    Followed r;
    constexpr size_t kHalf = 6u << 20;
    std::mt19937 gen(3);
    std::string input(kHalf, ' ');
    for (char& c : input)
        if (gen() % 6 != 0) c = static_cast<char>('a' + gen() % 26);  // words of letters
    input += randomBytes(kHalf, 4);
    const std::string inputPath = r.work.write("input.bin", input);
    // The archive: a quarter of the first half's length, then the second half's.
    const std::string bytes = randomBytes(kHalf / 4 + kHalf, 5);
    FollowedEncoder encoder(r.follow, r.archive, r.output, {}, std::string(kMarkerCompressed),
                            static_cast<int64_t>(input.size()), inputPath);
    encoder.start();
    std::thread writer([&] {
        const std::string partial = r.archive + ".partial";
        FILE* f = std::fopen(partial.c_str(), "wb");
        r.follow.writingAt(partial);
        bool waited = false;
        for (size_t at = 0; at < bytes.size(); at += kChunk) {
            if (!waited && at > (1u << 20)) {
                waitForPartialFileIn(r.work.folder());  // the first guess is made
                waited = true;
            }
            const size_t n = std::min(kChunk, bytes.size() - at);
            std::fwrite(bytes.data() + at, 1, n, f);
            std::fflush(f);
            r.follow.lengths.grew(at + n);
            const size_t out = at + n;
            const size_t in = out <= kHalf / 4 ? out * 4 : kHalf + (out - kHalf / 4);
            r.follow.packed(static_cast<int64_t>(in), static_cast<int64_t>(input.size()));
        }
        std::fclose(f);
        fs::rename(partial, r.archive);
    });
    writer.join();
    waitForLengthTaken(encoder, r.follow, bytes.size());
    r.follow.lengths.finish();
    ASSERT_TRUE(encoder.complete(r.ui, false));
    encoder.commit();
    EXPECT_EQ(readFile(r.output), expectedFor(r));
    EXPECT_TRUE(encoder.record().guessHeld);
    EXPECT_EQ(encoder.record().copies, 0);
}

TEST(FollowedEncoder, AWriterThatGivesUpLeavesNoOutput) {
    Followed r;
    const std::string bytes = randomBytes(3u << 20, 5);
    FollowedEncoder encoder(r.follow, r.archive, r.output, {}, std::string(kMarkerCompressed), 3 << 20);
    encoder.start();
    const std::string partial = r.archive + ".partial";
    {
        FILE* f = std::fopen(partial.c_str(), "wb");
        r.follow.writingAt(partial);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    r.follow.lengths.grew(bytes.size());
    r.follow.lengths.abandon();
    fs::remove(partial);
    encoder.stop();
    encoder.rethrow();
    EXPECT_TRUE(r.work.names().empty());
}

TEST(FollowedEncoder, AStopWhileCatchingUpLeavesNoOutputAndADeclinedOneFinishes) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        Followed r;
        const std::string bytes = randomBytes(3u << 20, 6);
        FollowedEncoder encoder(r.follow, r.archive, r.output, {}, std::string(kMarkerCompressed), 3 << 20);
        encoder.start();
        pack(r.follow, r.archive, bytes, Script{"plain", bytes.size()});
        r.follow.lengths.finish();
        r.ui.answers = {answer};
        r.ui.setCancelRequested(true);
        const bool finished = encoder.complete(r.ui, false);
        ASSERT_EQ(r.ui.texts(), std::vector<std::string>{std::string(kStopQuestion)});
        if (answer == MsgAnswer::Yes) {
            EXPECT_FALSE(finished);
            EXPECT_TRUE(r.ui.cancelRequested());
            EXPECT_EQ(r.work.names(), std::vector<std::string>{"packed.gz"});
        } else {
            ASSERT_TRUE(finished);
            encoder.commit();
            EXPECT_EQ(readFile(r.output), expectedFor(r));
        }
    }
}

TEST(FollowedEncoder, AnOutputThatCannotBeMadeTellsTheWriterAndIsRaised) {
    Followed r;
    const std::string bytes = randomBytes(3u << 20, 7);
    FollowedEncoder encoder(r.follow, r.archive, r.work.file("missing/out.txt"), {}, std::string(kMarkerCompressed),
                            3 << 20);
    encoder.start();
    pack(r.follow, r.archive, bytes, Script{"plain", bytes.size()});
    r.follow.lengths.finish();
    EXPECT_THROW(encoder.complete(r.ui, false), HowaError);
    EXPECT_TRUE(r.follow.lengths.readerGone());  // a packer still running would stop
    EXPECT_EQ(r.work.names(), std::vector<std::string>{"packed.gz"});
}

}  // namespace
}  // namespace howa::test
