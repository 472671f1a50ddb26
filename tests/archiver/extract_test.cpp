// Extraction through the built-in archivers: fixtures written by independent
// tools, hostile archives, and failures that leave no partial file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "archiver/builtin/gzip_file.h"
#include "archiver/builtin/lzh_writer.h"
#include "archiver/builtin/safe_extract.h"
#include "archiver/melt_archive.h"
#include "engine/errors.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = HOWA_FIXTURES;
const std::string kHello = "hello, blank world\r\nこんにちは\r\n";

std::string dataBin() {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += static_cast<char>((i * 37 + i / 7) & 255);
    return s;
}

int32_t melt(const std::string& archive, const std::string& dest) {
    ScriptedSurface ui;
    try {
        MeltArchive(ui, dllStates(), programArchivers(), 0, archive, dest, false);
    } catch (const HowaError& e) {
        return e.number();
    }
    return 0;
}

// Every file below root, as relative paths, links included.
std::vector<std::string> tree(const std::string& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory() || e.is_symlink()) out.push_back(e.path().lexically_relative(root).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Extract, FixturesOfEveryKindMadeByIndependentTools) {
    struct Row {
        const char* fixture;
        bool withSub;  // holds sub/data.bin too
    };
    const Row rows[] = {{"sample.cab", true}, {"sample.lzh", true},    {"sample.zip", true}, {"sample.tar", true},
                        {"sample.tar.gz", true}, {"sample.rar", true}, {"packed.gz", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fixture);
        TempDir dir;
        ASSERT_EQ(melt(kFixtures + "/" + r.fixture, dir.file("out")), 0);
        std::vector<std::string> expected = {"hello.txt"};
        if (r.withSub) expected.push_back("sub/data.bin");
        EXPECT_EQ(tree(dir.file("out")), expected);
        EXPECT_EQ(readFile(dir.file("out/hello.txt")), kHello);
        if (r.withSub) {
            EXPECT_EQ(readFile(dir.file("out/sub/data.bin")), dataBin());
        }
    }
}

TEST(Extract, HostileArchivesWriteNothingAnywhere) {
    const char* rows[] = {"evil_dotdot.tar",      "evil_absolute.tar", "evil_symlink_dir.tar", "evil_symlink_out.tar",
                          "evil_hardlink.tar",    "evil_device.tar",   "evil_fifo.tar",        "evil_dotdot.zip",
                          "evil_backslash.zip",   "evil_dotdot.rar"};
    for (const char* fixture : rows) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        fs::create_directory(dir.file("a"));
        EXPECT_EQ(melt(kFixtures + "/" + fixture, dir.file("a/out")), errUnsafeEntry);
        // Not even the harmless entry before the hostile one, nor the folder made for it.
        EXPECT_EQ(tree(dir.path()), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists("/tmp/howa-fixture-evil.txt"));
    }
}

TEST(Extract, LinksThatLeadOutOnlyTogetherAreRemoved) {
    TempDir dir;
    EXPECT_EQ(melt(kFixtures + "/evil_link_chain.tar", dir.file("out")), errUnsafeEntry);
    EXPECT_EQ(tree(dir.file("out")), std::vector<std::string>{"sub/y"});  // y itself points inside
}

TEST(Extract, HardLinkThroughLinksToAFileOutsideIsRefused) {
    TempDir dir;
    fs::create_directory(dir.file("a"));
    dir.write("a/outside.txt", "secret");
    EXPECT_EQ(melt(kFixtures + "/evil_hardlink_chain.tar", dir.file("a/out")), errUnsafeEntry);
    EXPECT_FALSE(fs::exists(dir.file("a/out/grab")));
    EXPECT_EQ(fs::hard_link_count(dir.file("a/outside.txt")), 1u);
}

TEST(Extract, LinksInsideTheFolderAreKept) {
    TempDir dir;
    ASSERT_EQ(melt(kFixtures + "/good_symlink.tar", dir.file("out")), 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("out/dir/link")));
    EXPECT_EQ(readFile(dir.file("out/dir/link")), "inside\n");
}

TEST(Extract, GzipStoredNameIsReducedToItsLastPart) {
    TempDir dir;
    fs::create_directory(dir.file("a"));
    ASSERT_EQ(melt(kFixtures + "/climbing_name.gz", dir.file("a/out")), 0);
    EXPECT_EQ(tree(dir.path()), std::vector<std::string>{"a/out/climb.txt"});
}

TEST(Extract, StoredNamesAsPlainFileNames) {
    const std::pair<std::string, std::string> rows[] = {
        {"report.doc", "report.doc"}, {"../../x.txt", "x.txt"},    {"C:\\dir\\r.doc", "r.doc"},
        {"C:r.doc", "r.doc"},         {"..", ""},                  {"dir/", ""},
        {"a\x01" "b", ""},            {"\x93\xfa\x96\x7b.txt", "日本.txt"}, {"", ""},
    };
    for (const auto& [stored, plain] : rows) EXPECT_EQ(builtin::plainStoredName(stored), plain) << stored;
}

TEST(Extract, EntryNamesAsSafeRelativePaths) {
    const std::pair<std::string, std::string> rows[] = {
        {"a/b", "a/b"},     {"./a//b/", "a/b"}, {"a\\b", "a/b"},      {"../a", ""},  {"a/../../b", ""},
        {"a/..", ""},       {"/etc/x", ""},     {"\\\\srv\\x", ""},   {"C:\\x", ""}, {"..\\..\\x", ""},
        {"a..b/c..", "a..b/c.."},
    };
    for (const auto& [name, rel] : rows) EXPECT_EQ(builtin::safeRelativePath(name), rel) << name;
}

TEST(Extract, ACutArchiveLeavesNoPartialFileUnderItsName) {
    TempDir dir;
    std::mt19937 gen(5);
    std::string big(1 << 20, '\0');
    for (char& c : big) c = static_cast<char>(gen() % 16);
    std::string source = dir.write("big.bin", big);
    std::string archive = dir.file("big.lzh");
    ASSERT_EQ(builtin::writeLzhArchive(archive, {{source, "big.bin"}}), 0);
    fs::resize_file(archive, fs::file_size(archive) / 2);
    EXPECT_EQ(melt(archive, dir.file("out")), errExtract);
    EXPECT_EQ(tree(dir.file("out")), std::vector<std::string>{});

    // The same for a plain gzip.
    std::string gz = dir.file("big.gz");
    ASSERT_EQ(builtin::gzipFile(source, gz, "big.bin", 9), 0);
    fs::resize_file(gz, fs::file_size(gz) / 2);
    EXPECT_EQ(melt(gz, dir.file("out2")), errExtract);
    EXPECT_EQ(tree(dir.file("out2")), std::vector<std::string>{});
}

TEST(Extract, ExistingFilesAreReplacedWhole) {
    TempDir dir;
    fs::create_directory(dir.file("out"));
    dir.write("out/hello.txt", std::string(100000, 'x'));
    ASSERT_EQ(melt(kFixtures + "/sample.zip", dir.file("out")), 0);
    EXPECT_EQ(readFile(dir.file("out/hello.txt")), kHello);
    EXPECT_EQ(tree(dir.file("out")), (std::vector<std::string>{"hello.txt", "sub/data.bin"}));
}

TEST(Extract, GcaHasNoArchiver) {
    TempDir dir;
    dir.write("x.gca", "GCA0");
    EXPECT_EQ(melt(dir.file("x.gca"), dir.file("out")), errNoUngca32);
}

TEST(Extract, LzhNamesInCodePage932) {
    // Our writer stores names in code page 932, as Windows readers expect.
    TempDir dir;
    std::string source = dir.write("src.txt", "本文");
    ASSERT_EQ(builtin::writeLzhArchive(dir.file("jp.lzh"), {{source, "日本語の名前.txt"}}), 0);
    std::string raw = readFile(dir.file("jp.lzh"));
    EXPECT_NE(raw.find("\x93\xfa\x96\x7b\x8c\xea"), std::string::npos);
    ASSERT_EQ(melt(dir.file("jp.lzh"), dir.file("out")), 0);
    EXPECT_EQ(readFile(dir.file("out/日本語の名前.txt")), "本文");

    // A name without that form is stored in UTF-8 and still comes back.
    ASSERT_EQ(builtin::writeLzhArchive(dir.file("u.lzh"), {{source, "a 😀 ü.doc"}}), 0);
    ASSERT_EQ(melt(dir.file("u.lzh"), dir.file("out2")), 0);
    EXPECT_EQ(readFile(dir.file("out2/a 😀 ü.doc")), "本文");
}

}  // namespace
}  // namespace howa::test

namespace howa::test {
namespace {

// The extract command asks for the archiver's own dialog; restoration's
// command lines forbid it. A ZIP line has no switch for that, so its
// archiver shows the dialog either way.
TEST(Extract, ProgressDialogOnlyWhenTheLineAllowsIt) {
    for (const char* fixture : {"sample.lzh", "sample.cab", "sample.tar.gz", "sample.zip"}) {
        for (bool show : {true, false}) {
            TempDir dir;
            ScriptedSurface ui;
            MeltArchive(ui, dllStates(), programArchivers(), 0, kFixtures + "/" + fixture, dir.file("out"), show);
            if (!show && std::string(fixture) != "sample.zip") {
                EXPECT_TRUE(ui.dialog.empty()) << fixture;
                continue;
            }
            ASSERT_GE(ui.dialog.size(), 3u) << fixture;
            EXPECT_EQ(ui.dialog.front(), "open " + kFixtures + "/" + fixture);
            EXPECT_EQ(ui.dialog.back(), "close");
        }
    }
}

}  // namespace
}  // namespace howa::test
