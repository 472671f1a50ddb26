// Every archive the built-in archivers write is read back by independent
// tools, byte for byte and under the packed file's name and time.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <utime.h>

#include "archiver/builtin/builtin_archiver.h"
#include "archiver/manage_cmp_melt.h"
#include "support/temp_dir.h"
#include "tool_run.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

constexpr time_t kStamp = 1577934244;  // 2020-01-02 03:04:04 UTC, even for DOS times

std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

std::string text(size_t n) {
    static const char* words[] = {"変換", "restore ", "the ", "file\r\n", "blank ", "ホワリン ", "archive ", "0x20 "};
    std::mt19937 gen(7);
    std::string s;
    while (s.size() < n) s += words[gen() % 8];
    s.resize(n);
    return s;
}

struct Data {
    const char* name;
    std::string bytes;
};

std::vector<Data> samples() {
    std::string period = randomBytes(70000, 3);  // repeats just beyond the largest window
    return {
        {"one_byte", "A"},
        {"text", text(300000)},
        {"random", randomBytes(200000, 1)},
        {"zeros", std::string(1 << 20, '\0')},
        {"mixed", text(150000) + randomBytes(150000, 2) + text(50000)},
        {"period", period + period + period.substr(0, 1000)},
        {"two_symbols", [] {
             std::string s = randomBytes(100000, 4);
             for (char& c : s) c = (c & 1) ? 'a' : 'b';
             return s;
         }()},
    };
}

enum class Kind { Lzh, Cab, Gz };

struct Reader {
    const char* name;
    // Command run inside the output folder; %A is the archive path.
    std::string command;
    bool restoresTime = true;
};

std::vector<Reader> readersOf(Kind kind) {
    std::string z = sevenZip();
    switch (kind) {
    case Kind::Lzh: return {{"lhasa", "lhasa x %A"}, {"7z", z + " x -y %A"}, {"jlha", "jlha x %A", false}};
    case Kind::Cab: return {{"cabextract", "cabextract -q %A", false}, {"7z", z + " x -y %A"}};
    case Kind::Gz: return {{"gzip", "cp %A packed.gz && gzip -dN packed.gz"}, {"7z", z + " x -y %A"}};
    }
    return {};
}

int32_t pack(Kind kind, const std::string& archive, const std::string& folder, const std::string& file) {
    switch (kind) {
    case Kind::Lzh: return flngCmpLzh(*builtin::makeUnlha32(), 0, archive, folder, file);
    case Kind::Cab: return flngCmpCab(*builtin::makeCab32(), 0, archive, folder, file);
    case Kind::Gz: return flngCmpGz(*builtin::makeTar32(), 0, archive, folder, file);
    }
    return -1;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

void packAndRead(Kind kind, const char* ext, const std::vector<Data>& data) {
    for (const Data& d : data) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        fs::create_directory(dir.file("src folder"));
        // A name with a space and a comma crosses the command line quoted.
        const std::string name = "my report, " + std::string(d.name) + ".doc";
        std::string source = dir.path() + "/src folder/" + name;
        { std::ofstream(source, std::ios::binary) << d.bytes; }
        struct utimbuf times {kStamp, kStamp};
        ::utime(source.c_str(), &times);

        std::string archive = dir.file(std::string("packed") + ext);
        ASSERT_EQ(pack(kind, archive, dir.path() + "/src folder", name), 0);
        for (const Reader& r : readersOf(kind)) {
            SCOPED_TRACE(r.name);
            std::string out = dir.file(std::string("by_") + r.name);
            fs::create_directory(out);
            ASSERT_TRUE(runIn(out, replaceAll(r.command, "%A", "'" + archive + "'")));
            EXPECT_EQ(readFile(out + "/" + name), d.bytes);
            if (r.restoresTime) {
                struct stat st {};
                ASSERT_EQ(::stat((out + "/" + name).c_str(), &st), 0);
                EXPECT_EQ(st.st_mtime, kStamp);
            }
        }
        // No temporary file is left beside the archive.
        EXPECT_EQ(dir.names().size(), 2 + readersOf(kind).size());
    }
}

TEST(PackReaders, LzhIsReadByLhasaSevenZipAndJlha) { packAndRead(Kind::Lzh, ".lzh", samples()); }

TEST(PackReaders, CabIsReadByCabextractAndSevenZip) {
    auto all = samples();
    packAndRead(Kind::Cab, ".cab", {all[0], all[1], all[4]});
}

TEST(PackReaders, GzIsReadByGzipAndSevenZip) {
    auto all = samples();
    // The member is deflated in pieces of 128 KiB on several threads: one
    // piece exactly, pieces whose matches reach into the piece before, and
    // enough of them for the workers.
    packAndRead(Kind::Gz, ".gz",
                {all[0], all[1], all[3], all[4], all[5], {"empty", ""}, {"one_piece", text(128 * 1024)}});
}

// A piece of random bytes is stored as it is, no larger than deflate would
// make it; bytes that only look random byte by byte (a block repeated
// within the window, fewer symbols than a byte holds) are still deflated.
TEST(PackReaders, GzStoresOnlyWhatDeflateCannotPack) {
    const std::string block = randomBytes(16 * 1024, 5);
    std::string repeated;
    while (repeated.size() < (1u << 20)) repeated += block;
    std::string symbols = randomBytes(1 << 20, 6);
    for (char& c : symbols) c = static_cast<char>(static_cast<unsigned char>(c) % 200);
    const struct {
        Data data;
        double mostShare;  // archive size / input size at most
    } rows[] = {
        {{"random", randomBytes(1 << 20, 7)}, 1.001},
        {{"a random block repeated", repeated}, 0.1},
        {{"200 symbols at random", symbols}, 0.97},
        {{"text after random bytes", randomBytes(300000, 8) + text(300000)}, 0.75},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.data.name);
        TempDir dir;
        dir.write("in.doc", r.data.bytes);
        ASSERT_EQ(pack(Kind::Gz, dir.file("in.gz"), dir.path(), "in.doc"), 0);
        EXPECT_LE(static_cast<double>(fs::file_size(dir.file("in.gz"))),
                  r.mostShare * static_cast<double>(r.data.bytes.size()));
        packAndRead(Kind::Gz, ".gz", {r.data});
    }
}

TEST(PackReaders, LzhPacksUncompressibleDataStoredAndEmptyFiles) {
    // The stored form still reads back, in every reader.
    packAndRead(Kind::Lzh, ".lzh", {{"random_small", randomBytes(3000, 9)}, {"empty", ""}});
}

}  // namespace
}  // namespace howa::test
