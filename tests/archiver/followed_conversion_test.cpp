// Compressed conversion with the built-in packers encodes while it packs:
// the converted file is byte for byte the one packing first and encoding
// after gives, the user sees the same captions, and a stop, a failed packer
// or a failed output leave what the sequential run leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "archiver/bridge.h"
#include "engine/conversion.h"
#include "engine/encoder.h"
#include "engine/errors.h"
#include "engine/naming.h"
#include "support/compressed_options.h"
#include "support/scripted_surface.h"
#include "support/sequential_archivers.h"
#include "support/small_disk.h"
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

// Text, then noise: the archive's pace changes half-way.
std::string mixed(size_t n) {
    std::mt19937 gen(3);
    std::string s;
    while (s.size() < n / 2) s += "word" + std::to_string(gen() % 5000) + (gen() % 11 ? " " : ".\n");
    s.resize(n / 2);
    return s + randomBytes(n - n / 2, 4);
}

const char* kindName(int32_t code) { return code == kCmpCab ? "cab" : code == kCmpLzh ? "lzh" : "gz"; }

struct Outcome {
    std::string converted;
    std::vector<std::string> captions;
    int32_t error = 0;
    std::vector<std::string> workNames;
    int tempFiles = 0;
};

int regularFilesUnder(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(fsPath(folder)))
        if (e.is_regular_file()) ++n;
    return n;
}

Outcome convert(ArchiverPort& archivers, int32_t code, const TempDir& work, const std::string& temp,
                const std::string& input, ScriptedSurface& ui, bool deleteInput = false) {
    CompressedOptions options(code);
    Outcome o;
    {
        EngineContext ctx{ui, archivers, options, temp};
        try {
            ConvertFile(ctx, input, kSameFolder, deleteInput, true);
        } catch (const HowaError& e) {
            o.error = e.number();
        }
        o.tempFiles = regularFilesUnder(temp);
    }
    const std::string output = fstrRemoveExtension(input) + "_E.txt";
    if (fs::exists(fsPath(output))) {
        o.converted = readFile(output);
        fs::remove(fsPath(output));
    }
    o.captions = ui.captions;
    o.workNames = work.names();
    return o;
}

TEST(FollowedConversion, GivesTheSequentialFileForEveryKind) {
    struct Row {
        int32_t code;
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {kCmpGz, "text then noise", mixed(3u << 20)},
        {kCmpLzh, "text then noise (header patched at the end)", mixed(3u << 20)},
        {kCmpCab, "text then noise (header patched at the end)", mixed(3u << 20)},
        // Noise packs to a little more than itself: the archive's size
        // needs one digit more than the input's.
        {kCmpGz, "an archive just past a power of two", randomBytes((2u << 20) - 16, 8)},
        {kCmpLzh, "an archive just past a power of two", randomBytes((2u << 20) - 16, 9)},
    };
    ArchiverBridge bridge(dllStates());
    Sequential sequential(bridge);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(kindName(r.code)) + ": " + r.what);
        ASSERT_TRUE(bridge.packerFollowable(r.code));
        TempDir work, temp;
        const std::string input = work.write("data.bin", r.bytes);
        ScriptedSurface followedUi, sequentialUi;
        const Outcome followed = convert(bridge, r.code, work, temp.folder(), input, followedUi);
        const Outcome plain = convert(sequential, r.code, work, temp.folder(), input, sequentialUi);
        ASSERT_EQ(followed.error, 0);
        ASSERT_EQ(plain.error, 0);
        ASSERT_FALSE(plain.converted.empty());
        EXPECT_TRUE(followed.converted == plain.converted);
        EXPECT_EQ(followed.captions, plain.captions);
        EXPECT_EQ(followed.tempFiles, 0);
        EXPECT_EQ(followed.workNames, std::vector<std::string>{"data.bin"});
    }
}

TEST(FollowedConversion, AStopWhileEncodingTheRestLeavesOnlyTheInput) {
    ArchiverBridge bridge(dllStates());
    for (int32_t code : {kCmpGz, kCmpLzh, kCmpCab}) {
        SCOPED_TRACE(kindName(code));
        TempDir work, temp;
        const std::string bytes = mixed(3u << 20);
        const std::string input = work.write("data.bin", bytes);
        ScriptedSurface ui;
        ui.onCaption = [&ui](const std::string& caption) {
            if (caption == "変換開始") ui.setCancelRequested(true);
        };
        const Outcome o = convert(bridge, code, work, temp.folder(), input, ui, true);
        EXPECT_EQ(o.error, 0);
        EXPECT_TRUE(ui.cancelRequested());
        EXPECT_EQ(ui.texts(), std::vector<std::string>{std::string(kStopQuestion)});
        EXPECT_EQ(o.tempFiles, 0);
        EXPECT_EQ(o.workNames, std::vector<std::string>{"data.bin"});  // no output, the input kept
        EXPECT_EQ(readFile(input), bytes);
    }
}

TEST(FollowedConversion, DeletesTheInputOnlyOnceTheConvertedFileIsComplete) {
    ArchiverBridge bridge(dllStates());
    TempDir work, temp;
    const std::string input = work.write("data.bin", mixed(3u << 20));
    ScriptedSurface ui;
    const Outcome o = convert(bridge, kCmpGz, work, temp.folder(), input, ui, true);
    EXPECT_EQ(o.error, 0);
    EXPECT_FALSE(o.converted.empty());
    EXPECT_EQ(o.workNames, std::vector<std::string>{});  // the input gone (the output read and removed above)
    EXPECT_EQ(o.tempFiles, 0);
}

// A disk too small for the archive (the packer fails) or for the converted
// file (the encoding fails, and the packer is stopped): the error the
// sequential run raises, and nothing left but the input.
TEST(FollowedConversion, AFullDiskEndsTheRunAsTheSequentialOneDoes) {
    ArchiverBridge bridge(dllStates());
    Sequential sequential(bridge);
    const std::string bytes = randomBytes(3u << 20, 12);
    for (bool archiveDiskFull : {true, false}) {
        for (int32_t code : {kCmpGz, kCmpLzh, kCmpCab}) {
            SCOPED_TRACE(std::string(kindName(code)) + (archiveDiskFull ? ": archive" : ": output"));
            SmallDisk small(2u << 20);
            if (!small.ready()) GTEST_SKIP() << small.whyNot();
            TempDir normal, normalTemp;
            const TempDir& work = archiveDiskFull ? normal : small.dir();
            const std::string temp = archiveDiskFull ? small.dir().folder() : normalTemp.folder();
            const std::string input = archiveDiskFull ? work.write("data.bin", bytes) : work.write("data.bin", "");
            if (!archiveDiskFull) {
                // The input fits on the small disk only as a link to a file elsewhere.
                fs::remove(fsPath(input));
                fs::create_symlink(fsPath(normal.write("data.bin", bytes)), fsPath(input));
            }
            ScriptedSurface followedUi, sequentialUi;
            const Outcome followed = convert(bridge, code, work, temp, input, followedUi);
            const Outcome plain = convert(sequential, code, work, temp, input, sequentialUi);
            EXPECT_NE(plain.error, 0);
            EXPECT_EQ(followed.error, plain.error);
            if (archiveDiskFull) {
                EXPECT_EQ(followed.error, errCompress);
            }
            EXPECT_EQ(followed.workNames, std::vector<std::string>{"data.bin"});
            EXPECT_EQ(followed.tempFiles, 0);
            EXPECT_EQ(readFile(input), bytes);
        }
    }
}

}  // namespace
}  // namespace howa::test
