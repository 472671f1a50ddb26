// Compressed restoration with the built-in archivers, which extract the
// archive while the body is still being decoded: the result, the errors and
// what is left after a failure or a stop are those of decoding first and
// extracting after.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "archiver/bridge.h"
#include "archiver/manage_cmp_melt.h"
#include "archiver/builtin/builtin_archiver.h"
#include "archiver/builtin/gzip_file.h"
#include "archiver/builtin/lzh_writer.h"
#include "engine/blank_format.h"
#include "engine/conversion.h"
#include "engine/encoder.h"
#include "engine/errors.h"
#include "engine/head.h"
#include "engine/naming.h"
#include "support/compressed_options.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "tool_run.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

// Half text, half random: a few MiB of archive, so that its body spans
// many blocks of the decoder.
std::string mixed(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s;
    while (s.size() < size / 2) s += "word" + std::to_string(gen() % 3000) + (gen() % 9 ? " " : ".\n");
    while (s.size() < size) s += static_cast<char>(gen());
    return s;
}

struct Fixture {
    TempDir work, temp;
    ArchiverBridge bridge{dllStates()};
    std::string original;
    std::string input;
    explicit Fixture(size_t size = 3 << 20) : original(mixed(size, 5)) {
        fs::create_directory(work.file("docs"));
        fs::create_directory(work.file("back"));
        input = work.write("docs/data.bin", original);
    }
    std::string converted() const { return work.file("docs/data_E.txt"); }

    void convert(int32_t kind) {
        ScriptedSurface ui;
        CompressedOptions options(kind);
        EngineContext ctx{ui, bridge, options, temp.folder()};
        ConvertFile(ctx, input, kSameFolder, false, false);
        ASSERT_TRUE(fs::exists(converted()));
    }
    // A converted file whose body is the archive at archive (named
    // data.<kind>), as a compressed conversion writes it.
    void convertArchive(const std::string& archive) {
        ScriptedSurface ui;
        EncodeBlankText(ui, archive, work.file("docs") + "/", "data_E.txt", false, kMarkerCompressed);
    }
    int32_t restore(ScriptedSurface& ui) {
        CompressedOptions options(kCmpAuto);
        EngineContext ctx{ui, bridge, options, temp.folder()};
        return errorOf([&] { RestoreFile(ctx, converted(), work.file("back"), false, true, ckCompressed); });
    }
    std::vector<std::string> restored() const { return listed(work.file("back")); }
    static std::vector<std::string> listed(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Handles this process holds on files in folder (the decoder's partial
// archive, and the extraction's own handle on it).
int handlesInto(const std::string& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path target = fs::read_symlink(e.path(), ec);
        if (!ec && target.string().rfind(folder, 0) == 0) ++n;
    }
    return n;
}

// Whether this process holds a handle on a file in folder that holds size
// bytes (the archive being decoded, or an extracted file before it has its name).
bool holdsFileOfSize(const std::string& folder, uintmax_t size) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path target = fs::read_symlink(e.path(), ec);
        if (!ec && target.string().rfind(folder, 0) == 0 && fs::file_size(e.path(), ec) == size && !ec) return true;
    }
    return false;
}

// Packs folder/file as the compressed conversion does.
int32_t pack(int32_t kind, const std::string& archive, const std::string& folder, const std::string& file) {
    return kind == kCmpGz    ? flngCmpGz(*builtin::makeTar32(), 0, archive, folder, file)
           : kind == kCmpLzh ? flngCmpLzh(*builtin::makeUnlha32(), 0, archive, folder, file)
                             : flngCmpCab(*builtin::makeCab32(), 0, archive, folder, file);
}

const std::pair<int32_t, const char*> kKinds[] = {{kCmpGz, "gz"}, {kCmpLzh, "lzh"}, {kCmpCab, "cab"}};

TEST(OverlappedRestore, EveryKindIsExtractedWhileDecodedAndRestoresByteExact) {
    for (const auto& [kind, name] : kKinds) {
        SCOPED_TRACE(name);
        Fixture f;
        f.convert(kind);
        ScriptedSurface ui;
        int most = 0;
        ui.onPump = [&](ScriptedSurface&, int) { most = std::max(most, handlesInto(f.temp.path())); };
        ASSERT_EQ(f.restore(ui), 0);
        EXPECT_EQ(most, 2);  // the extraction reads the archive before it is whole
        EXPECT_EQ(f.restored(), std::vector<std::string>{"data.bin"});
        EXPECT_EQ(readFile(f.work.file("back/data.bin")), f.original);
        EXPECT_TRUE(f.temp.names().empty());
        EXPECT_EQ(f.work.names(), (std::vector<std::string>{"back", "docs"}));
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(OverlappedRestore, ADamagedBodyLeavesNothing) {
    enum Damage { None, BadRecordInTheMiddle, RecordMissingAtTheEnd };
    for (const auto& [kind, name] : kKinds) {
        for (const Damage damage : {None, BadRecordInTheMiddle, RecordMissingAtTheEnd}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(damage));
            Fixture f(1 << 20);
            // The archive as the packer makes it, with bytes after its end
            // that the extraction has no need to wait for.
            const std::string archive = f.work.file(std::string("data.") + name);
            ASSERT_EQ(pack(kind, archive, f.work.file("docs") + "/", "data.bin"), 0);
            f.work.write(fs::path(archive).filename().string(), readFile(archive) + std::string(4096, '\0'));
            const uintmax_t archiveSize = fs::file_size(archive);
            f.convertArchive(archive);
            std::string body = readFile(f.converted());
            ScriptedSurface ui;
            if (damage == BadRecordInTheMiddle) {
                // A record of nine tabs is no byte: inserted after a
                // separator in the middle, the archive decodes well up to there.
                const size_t at = body.find("\x81\x40", body.size() / 2);
                ASSERT_NE(at, std::string::npos);
                body.insert(at + 2, "\t\t\t\t\t\t\t\t\t\x81\x40");
            } else if (damage == RecordMissingAtTheEnd) {
                // The header of a file one byte longer: the archive decodes
                // whole before the count of records fails.
                const HowaHeader header = readHowaHeader(f.converted());
                const std::string longer =
                    f.work.write(std::string("longer.") + name, std::string(header.storedSize() + 1, 'x'));
                ScriptedSurface quiet;
                EncodeBlankText(quiet, longer, f.work.folder(), "longer_E.txt", false, kMarkerCompressed);
                const std::string other = readFile(f.work.file("longer_E.txt"));
                body = other.substr(0, readHowaHeader(f.work.file("longer_E.txt")).bodyOffset) +
                       body.substr(header.bodyOffset);
                fs::remove(longer);
                fs::remove(f.work.file("longer_E.txt"));
                // Whatever the extraction does with the whole archive, it
                // does before the decoder finds the damage: once the archive
                // is decoded, the extraction is given a while to finish.
                ui.onPump = [&](ScriptedSurface&, int) {
                    if (!holdsFileOfSize(f.temp.path(), archiveSize)) return;
                    for (int k = 0; k < 200 && !holdsFileOfSize(f.work.file("back"), f.original.size()); ++k)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                };
            }
            f.work.write("docs/data_E.txt", body);
            fs::remove(archive);
            if (damage == None) {
                EXPECT_EQ(f.restore(ui), 0);
                EXPECT_EQ(readFile(f.work.file("back/data.bin")), f.original);
                continue;
            }
            EXPECT_EQ(f.restore(ui), errDamagedFile);
            EXPECT_TRUE(f.restored().empty());
            EXPECT_TRUE(f.temp.names().empty());
            EXPECT_EQ(f.work.names(), (std::vector<std::string>{"back", "docs"}));
            EXPECT_EQ(f.listed(f.work.file("docs")), (std::vector<std::string>{"data.bin", "data_E.txt"}));  // no archive kept
            EXPECT_TRUE(ui.messages.empty());
        }
    }
}

TEST(OverlappedRestore, StopWhileDecodingLeavesNothing) {
    for (const auto& [kind, name] : kKinds) {
        SCOPED_TRACE(name);
        Fixture f;
        f.convert(kind);
        ScriptedSurface ui;
        ui.onPump = [](ScriptedSurface& s, int pump) {
            if (pump == 6) s.setCancelRequested(true);
        };
        EXPECT_EQ(f.restore(ui), 0);
        EXPECT_TRUE(ui.cancelRequested());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, std::string(kStopQuestion));
        EXPECT_TRUE(f.restored().empty());
        EXPECT_TRUE(f.temp.names().empty());
        EXPECT_EQ(f.listed(f.work.file("docs")), (std::vector<std::string>{"data.bin", "data_E.txt"}));
    }
}

TEST(OverlappedRestore, AFailedExtractionKeepsTheDecodedArchiveAndWritesNothing) {
    struct Row {
        const char* what;
        const char* archive;
        std::vector<builtin::LzhSource> entries;  // an LZH archive; none: a gzip with a wrong CRC
        int32_t error;
    };
    Fixture f;
    const std::string one = f.work.write("one.txt", mixed(1 << 20, 7)), two = f.work.write("two.txt", "two");
    const Row rows[] = {
        {"first entry leaves the folder", "data.lzh", {{one, "../one.txt"}}, errUnsafeEntry},
        {"second entry leaves the folder", "data.lzh", {{one, "one.txt"}, {two, "../two.txt"}}, errUnsafeEntry},
        {"gzip data that does not check", "data.gz", {}, errExtract},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string archive = f.work.file(r.archive);
        if (r.entries.empty()) {
            ASSERT_EQ(builtin::gzipFile(one, archive, "one.txt", 9), 0);
            std::string gz = readFile(archive);
            gz[gz.size() - 8] ^= 1;  // the CRC
            f.work.write(r.archive, gz);
        } else {
            ASSERT_EQ(builtin::writeLzhArchive(archive, r.entries), 0);
        }
        f.convertArchive(archive);
        ScriptedSurface ui;
        EXPECT_EQ(f.restore(ui), r.error);
        EXPECT_TRUE(f.restored().empty());
        EXPECT_TRUE(f.temp.names().empty());
        // The decoded archive lies beside the converted file, whole.
        const std::string kept = f.work.file("docs/" + std::string(r.archive));
        EXPECT_EQ(readFile(kept), readFile(archive));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find(kept), std::string::npos);
        fs::remove(kept);
        fs::remove(archive);
    }
}

// The data blocks of a cabinet of one folder: where each starts (its
// checksum) and the bytes it stores ("CK" and deflate).
struct CabBlock {
    size_t at, size;
};
std::vector<CabBlock> cabBlocks(const std::string& cab) {
    auto le16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(cab[at]) |
                                                             static_cast<unsigned char>(cab[at + 1]) << 8); };
    std::vector<CabBlock> blocks;
    size_t at = le16(36) | le16(38) << 16;
    for (size_t k = le16(40); k > 0; --k) {
        blocks.push_back({at, le16(at + 4)});
        at += 8 + le16(at + 4);
    }
    return blocks;
}

// The checksum a block header holds: the stored bytes, then the two sizes,
// as 32-bit words XORed, the last one to three bytes high byte first.
void setCabChecksum(std::string& cab, const CabBlock& b) {
    auto words = [](const unsigned char* p, size_t n, uint32_t sum) {
        size_t i = 0;
        for (; i + 4 <= n; i += 4) sum ^= p[i] | p[i + 1] << 8 | p[i + 2] << 16 | static_cast<uint32_t>(p[i + 3]) << 24;
        uint32_t tail = 0;
        for (; i < n; ++i) tail = tail << 8 | p[i];
        return sum ^ tail;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(cab.data());
    const uint32_t sum = words(bytes + b.at + 4, 4, words(bytes + b.at + 8, b.size, 0));
    for (int k = 0; k < 4; ++k) cab[b.at + static_cast<size_t>(k)] = static_cast<char>(sum >> (8 * k));
}

// A cabinet as this program packs it, damaged in its data: the restoration
// ends with the error its whole extraction gives, writes nothing and keeps
// the decoded archive, as for every other archive that fails.
TEST(OverlappedRestore, ADamagedCabinetFailsAsItsWholeExtraction) {
    struct Row {
        const char* what;
        // Damages the cabinet (false: no block for it).
        std::function<bool(std::string&, const std::vector<CabBlock>&)> damage;
    };
    // The first block of a kind: stored (a deflate block of type 0) or
    // compressed with codes of its own (type 2).
    auto firstOf = [](const std::string& cab, const std::vector<CabBlock>& blocks, int type) -> const CabBlock* {
        for (const CabBlock& b : blocks)
            if ((static_cast<unsigned char>(cab[b.at + 10]) >> 1 & 3) == type) return &b;
        return nullptr;
    };
    const Row rows[] = {
        // A byte of stored data changed inflates well: only the checksum finds it.
        {"stored data changed", [&](std::string& cab, const std::vector<CabBlock>& blocks) {
             const CabBlock* b = firstOf(cab, blocks, 0);
             if (!b) return false;
             cab[b->at + 8 + b->size / 2] ^= 0x10;
             return true;
         }},
        {"a checksum changed", [&](std::string& cab, const std::vector<CabBlock>& blocks) {
             cab[blocks[blocks.size() / 2].at] ^= 1;
             return true;
         }},
        // The checksum made to match: the deflate block type 3 does not exist.
        {"no deflate stream", [&](std::string& cab, const std::vector<CabBlock>& blocks) {
             const CabBlock* b = firstOf(cab, blocks, 2);
             if (!b) return false;
             cab[b->at + 10] |= 0x06;
             setCabChecksum(cab, *b);
             return true;
         }},
        // The same with a checksum of 0, which stands for none.
        {"no deflate stream, no checksum", [&](std::string& cab, const std::vector<CabBlock>& blocks) {
             const CabBlock* b = firstOf(cab, blocks, 2);
             if (!b) return false;
             cab[b->at + 10] |= 0x06;
             cab.replace(b->at, 4, std::string(4, '\0'));
             return true;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fixture f(1 << 20);
        const std::string archive = f.work.file("data.cab");
        ASSERT_EQ(pack(kCmpCab, archive, f.work.file("docs") + "/", "data.bin"), 0);
        std::string cab = readFile(archive);
        const std::vector<CabBlock> blocks = cabBlocks(cab);
        ASSERT_GT(blocks.size(), 8u);
        ASSERT_TRUE(r.damage(cab, blocks));
        f.work.write("data.cab", cab);
        f.convertArchive(archive);
        ScriptedSurface ui;
        EXPECT_EQ(f.restore(ui), errExtract);
        EXPECT_TRUE(f.restored().empty());
        EXPECT_TRUE(f.temp.names().empty());
        const std::string kept = f.work.file("docs/data.cab");
        EXPECT_TRUE(readFile(kept) == cab);
        EXPECT_EQ(ui.messages.size(), 1u);
        if (!ui.messages.empty()) EXPECT_NE(ui.messages[0].text.find(kept), std::string::npos);
    }
}

TEST(OverlappedRestore, AnArchiveOfSeveralFilesIsExtractedWhole) {
    Fixture f;
    const std::string one = f.work.write("one.txt", mixed(1 << 20, 8)), two = f.work.write("two.txt", "two");
    const std::string archive = f.work.file("data.lzh");
    ASSERT_EQ(builtin::writeLzhArchive(archive, {{one, "one.txt"}, {two, "sub/two.txt"}}), 0);
    f.convertArchive(archive);
    ScriptedSurface ui;
    ASSERT_EQ(f.restore(ui), 0);
    EXPECT_EQ(f.restored(), (std::vector<std::string>{"one.txt", "sub"}));
    EXPECT_EQ(readFile(f.work.file("back/one.txt")), readFile(one));
    EXPECT_EQ(readFile(f.work.file("back/sub/two.txt")), "two");
    EXPECT_TRUE(f.temp.names().empty());
}

// A cabinet whose first file takes all the data of the folder, and an empty
// file after it: both come out.
TEST(OverlappedRestore, ACabinetOfSeveralFilesIsExtractedWhole) {
    Fixture f;
    f.work.write("one.txt", mixed(1 << 20, 9));
    f.work.write("two.txt", "");
    ASSERT_TRUE(runIn(f.work.folder(), "gcab -c -z data.cab one.txt two.txt"));
    f.convertArchive(f.work.file("data.cab"));
    ScriptedSurface ui;
    ASSERT_EQ(f.restore(ui), 0);
    EXPECT_EQ(f.restored(), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(readFile(f.work.file("back/one.txt")), readFile(f.work.file("one.txt")));
    EXPECT_TRUE(f.temp.names().empty());
}

}  // namespace
}  // namespace howa::test
