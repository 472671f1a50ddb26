// Extraction through the built-in archivers: fixtures written by independent
// tools, hostile archives, and failures that leave no partial file.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archiver/builtin/builtin_archiver.h"
#include "archiver/builtin/gzip_file.h"
#include "archiver/builtin/lzh_writer.h"
#include "archiver/builtin/safe_extract.h"
#include "archiver/manage_cmp_melt.h"
#include "archiver/melt_archive.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "melt_helpers.h"
#include "tar_builder.h"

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
                          "evil_backslash.zip",   "evil_dotdot.rar",   "evil_link_chain.tar"};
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

// Archives made here, extracted into d/out with things planted beforehand:
// what lies below d afterwards, and what some files there hold.
TEST(Extract, NamesAndLinksAtTheDestination) {
    struct Row {
        const char* what;
        std::vector<TarEntry> entries;
        std::function<void(const TempDir&)> plant;
        int32_t error;
        std::vector<std::string> tree;
        std::vector<std::pair<std::string, std::string>> contents;
    };
    const auto nothing = [](const TempDir&) {};
    const Row rows[] = {
        {"':' is a letter of names here",
         {{'0', "a:b.txt", "colon"}, {'0', "C:\\dir\\c.txt", "drive"}, {'0', "D:", "bare"}},
         nothing, 0, {"d/out/C:/dir/c.txt", "d/out/D:", "d/out/a:b.txt"},
         {{"d/out/a:b.txt", "colon"}, {"d/out/C:/dir/c.txt", "drive"}}},
        {"a link, then a file of its name: nothing the archive did not make goes",
         {{'0', "t.txt", "archive's"}, {'2', "l", "t.txt"}, {'0', "l", "through the link"}},
         [](const TempDir& d) {
             fs::create_directories(d.file("d/out"));
             d.write("d/out/l", "mine");
             d.write("d/out/t.txt", "mine too");
         },
         errUnsafeEntry, {"d/out/l", "d/out/t.txt"}, {{"d/out/l", "mine"}, {"d/out/t.txt", "mine too"}}},
        {"a folder of the destination that is a link is not entered",
         {{'0', "sub/x.txt", "x"}},
         [](const TempDir& d) {
             fs::create_directories(d.file("d/out"));
             fs::create_directories(d.file("d/elsewhere"));
             fs::create_directory_symlink("../elsewhere", d.file("d/out/sub"));
         },
         errUnsafeEntry, {"d/out/sub"}, {}},
        {"a hard link to a file the archive did not write",
         {{'1', "grab", "mine.txt"}},
         [](const TempDir& d) {
             fs::create_directories(d.file("d/out"));
             d.write("d/out/mine.txt", "mine");
         },
         errUnsafeEntry, {"d/out/mine.txt"}, {}},
        {"links that loop",
         {{'2', "a", "b"}, {'2', "b", "a"}},
         nothing, errUnsafeEntry, {}, {}},
        {"the user's own link as the destination is the user's path",
         {{'0', "f.txt", "f"}, {'2', "g", "f.txt"}, {'1', "h", "f.txt"}, {'5', "e/", ""}},
         [](const TempDir& d) {
             fs::create_directories(d.file("d/real"));
             fs::create_directory_symlink("real", d.file("d/out"));
         },
         0, {"d/out", "d/real/f.txt", "d/real/g", "d/real/h"}, {{"d/real/g", "f"}, {"d/real/h", "f"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir src, dir;
        std::string archive = src.write("a.tar", tarOf(r.entries));
        r.plant(dir);
        EXPECT_EQ(melt(archive, dir.file("d/out")), r.error);
        EXPECT_EQ(tree(dir.path()), r.tree);
        for (const auto& [file, bytes] : r.contents) EXPECT_EQ(readFile(dir.file(file)), bytes) << file;
    }
}

// The folder named after the archive may be the archive's own folder (the
// extraction folder chosen one level up): no entry may take the archive's
// name, by whatever kind of entry, nor a name of it held as a hard link.
// Refused before anything is written.
TEST(Extract, NoEntryReplacesTheArchiveBeingRead) {
    const struct Row {
        const char* what;
        const char* archive;  // in x/
        std::function<std::string(const TempDir&)> make;  // the archive's bytes
        const char* hardLink;  // another name of the archive in x/, or null
    } rows[] = {
        {"a file of the archive's name after another file", "x.tar",
         [](const TempDir&) { return tarOf({{'0', "a.txt", "a"}, {'0', "x.tar", "over it"}}); }, nullptr},
        {"a link of the archive's name", "x.tar",
         [](const TempDir&) { return tarOf({{'0', "a.txt", "a"}, {'2', "x.tar", "a.txt"}}); }, nullptr},
        {"a file named as the archive's hard link", "x.tar",
         [](const TempDir&) { return tarOf({{'0', "a.txt", "a"}, {'0', "same.tar", "over it"}}); }, "same.tar"},
        {"a plain gzip storing the archive's name", "x.gz",
         [](const TempDir& d) {
             const std::string src = d.write("x.gz", "over it");
             const std::string gz = d.file("out.gz");
             EXPECT_EQ(builtin::gzipFile(src, gz, "x.gz", 9), 0);
             return readFile(gz);
         },
         nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir src, dir;
        const std::string bytes = r.make(src);
        dir.makeFolder("x");
        const std::string archive = dir.write(std::string("x/") + r.archive, bytes);
        if (r.hardLink) fs::create_hard_link(archive, dir.file(std::string("x/") + r.hardLink));
        const std::vector<std::string> before = tree(dir.path());
        EXPECT_EQ(melt(archive, dir.file("x")), errSameFile);
        EXPECT_TRUE(readFile(archive) == bytes) << "the archive changed";
        EXPECT_EQ(tree(dir.path()), before);
    }
}

// Another user may own the folder the archive is extracted beside, and plant
// a link where the folder named after the archive will be.
TEST(Extract, ADestinationLinkPlantedByAnotherUserIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    for (const char* fixture : {"sample.tar", "sample.zip", "sample.lzh", "packed.gz"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        fs::create_directory(dir.file("victim"));
        fs::create_directory_symlink(dir.file("victim"), dir.file("out"));
        ASSERT_EQ(::lchown(dir.file("out").c_str(), 65534, 65534), 0);
        EXPECT_EQ(melt(kFixtures + "/" + fixture, dir.file("out")), errUnsafeEntry);
        EXPECT_EQ(tree(dir.file("victim")), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_symlink(dir.file("out")));
    }
}

// A process ended in the middle of a file (here by the file size limit's
// signal) leaves nothing under any name, partial or final. Files read along
// with the headers have no name before the last header passed; with too few
// open files allowed to hold them, those before stay whole.
TEST(Extract, AnExtractionEndedBySignalLeavesNoPartialFile) {
    struct Row {
        rlim_t openFiles;  // 0: as the test runs
        std::vector<std::string> tree;
    };
    for (const Row& r : {Row{0, {}}, Row{64, {"small.txt"}}}) {
        SCOPED_TRACE(r.openFiles);
        TempDir src, dir;
        std::string big(1 << 20, 'b');
        std::string archive = src.write("big.tar", tarOf({{'0', "small.txt", "s"}, {'0', "big.bin", big}}));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit size = {64 << 10, 64 << 10}, core = {0, 0}, files = {r.openFiles, r.openFiles};
            ::setrlimit(RLIMIT_CORE, &core);
            ::setrlimit(RLIMIT_FSIZE, &size);
            if (r.openFiles) ::setrlimit(RLIMIT_NOFILE, &files);
            melt(archive, dir.file("out"));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_EQ(tree(dir.file("out")), r.tree);
    }
}

// Every file of the tree, with its bytes (a link: "-> target").
std::vector<std::pair<std::string, std::string>> contents(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& rel : tree(root)) {
        const fs::path p = fs::path(root) / rel;
        out.emplace_back(rel, fs::is_symlink(p) ? "-> " + fs::read_symlink(p).string() : readFile(p.string()));
    }
    return out;
}

// The same archive extracted in a child allowed few open files: the entries
// that do not fit among the held files come from a second reading, and the
// result is the same whichever entry that starts at.
TEST(Extract, EntriesBeyondTheHeldFilesComeFromASecondReading) {
    std::vector<TarEntry> entries = {{'5', "top/", ""}, {'0', "top/first.txt", "first"}};
    for (int i = 0; i < 30; ++i)
        entries.push_back({'0', "top/d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".txt",
                           std::string(static_cast<size_t>(100 * i), static_cast<char>('a' + i % 26))});
    entries.push_back({'2', "top/link", "first.txt"});
    entries.push_back({'1', "top/hard", "top/first.txt"});
    entries.push_back({'0', "top/first.txt", "replaced"});
    entries.push_back({'1', "top/hard2", "top/d3/f27.txt"});
    TempDir src, plain;
    const std::string archive = src.write("many.tar", tarOf(entries));
    ASSERT_EQ(melt(archive, plain.file("out")), 0);
    const auto expected = contents(plain.file("out"));
    ASSERT_EQ(expected.size(), 34u);
    EXPECT_EQ(readFile(plain.file("out/top/hard")), "first");
    EXPECT_EQ(readFile(plain.file("out/top/first.txt")), "replaced");
    // 64 open files hold none, 660 hold ten entries, 680 twenty.
    for (rlim_t openFiles : {64, 660, 680}) {
        SCOPED_TRACE(openFiles);
        TempDir dir;
        fs::create_directory(dir.file("out"));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit files = {openFiles, openFiles};
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::_exit(melt(archive, dir.file("out")) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(contents(dir.file("out")), expected);
    }
}

// A folder of the destination on another file system (a mount inside it):
// its files are written there all the same.
TEST(Extract, AFolderOnAnotherFileSystemGetsItsFiles) {
    TempDir src, dir;
    const std::string archive = src.write(
        "a.tar", tarOf({{'0', "top.txt", "top"}, {'0', "mnt/a.txt", "a"}, {'0', "mnt/new/b.txt", "b"}}));
    fs::create_directories(dir.file("out/mnt"));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A mount of its own, seen by this child only.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", dir.file("out/mnt").c_str(), "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        const bool ok = melt(archive, dir.file("out")) == 0 && readFile(dir.file("out/top.txt")) == "top" &&
                        readFile(dir.file("out/mnt/a.txt")) == "a" && readFile(dir.file("out/mnt/new/b.txt")) == "b";
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount of a file system of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The mount went with the child: nothing was written beside it.
    EXPECT_EQ(tree(dir.file("out")), std::vector<std::string>{"top.txt"});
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

// Members one after another make one file, named and timed by the first;
// what follows the last member is not taken for one, and a member cut short
// or broken leaves no file.
TEST(Extract, GzipMembersFollowOneAnother) {
    TempDir work;
    auto member = [&](const std::string& name, const std::string& data, time_t mtime) {
        const std::string source = work.write("source", data);
        const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
        const std::string gz = work.file("member.gz");
        EXPECT_EQ(builtin::gzipFile(source, gz, name, 9), 0);
        return readFile(gz);
    };
    const std::string first = member("first.txt", "first part\n", 1000000000);
    const std::string second = member("second.txt", "second part\n", 1200000000);
    const std::string empty = member("empty.txt", "", 1300000000);
    const std::string unnamed = member("", "no name\n", 1400000000);
    const struct {
        const char* what;
        std::string archive;
        int32_t result;
        const char* name;  // nullptr: no file
        std::string data;
        time_t mtime;
    } rows[] = {
        {"one member", first, 0, "first.txt", "first part\n", 1000000000},
        {"two members", first + second, 0, "first.txt", "first part\nsecond part\n", 1000000000},
        {"an empty member, then one", empty + second, 0, "empty.txt", "second part\n", 1300000000},
        {"an empty member alone", empty, 0, "empty.txt", "", 1300000000},
        {"no stored name", unnamed, 0, "packed", "no name\n", 1400000000},
        {"other bytes after the end", first + "junk", 0, "first.txt", "first part\n", 1000000000},
        {"half a signature after the end", first + "\x1F", 0, "first.txt", "first part\n", 1000000000},
        {"a member cut short", first.substr(0, first.size() - 4), 1, nullptr, "", 0},
        {"a second member cut short", first + second.substr(0, second.size() - 4), 1, nullptr, "", 0},
        {"a broken second member", first + std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\xFF\xFF\xFF\xFF", 14), 1, nullptr, "", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        const std::string archive = dir.write("packed.gz", r.archive);
        fs::create_directory(dir.file("out"));
        EXPECT_EQ(builtin::gunzipInto(archive, dir.file("out")), r.result);
        if (!r.name) {
            EXPECT_EQ(tree(dir.file("out")), std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(tree(dir.file("out")), std::vector<std::string>{r.name});
        EXPECT_EQ(readFile(dir.file("out/" + std::string(r.name))), r.data);
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("out/" + std::string(r.name)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, r.mtime);
    }
}

// TAR32 unpacks a gzip itself, without libarchive, only where libarchive
// would read no tar nor another filter's stream inside: a tar in gzip (or
// anything in doubt) goes to TAR32's reading, and either way the files are
// those that reading gives.
TEST(Extract, GzipUnpackedAloneOnlyWhereNoTarIsInside) {
    TempDir work;
    auto gzipOf = [&](const std::string& data) {
        const std::string source = work.write("inner", data);
        const std::string gz = work.file("inner.gz");
        EXPECT_EQ(builtin::gzipFile(source, gz, "inner", 9), 0);
        return readFile(gz);
    };
    std::string text;
    while (text.size() < 5000) text += "plain words of a letter, ";
    std::string octal = text;  // the checksum field of a tar header holds octal digits
    octal.replace(148, 8, "0012345 ");
    const struct {
        const char* what;
        std::string archive;
        bool plain;
    } rows[] = {
        {"text", gzipOf(text), true},
        {"less than a tar header", gzipOf("short"), true},
        {"a tar inside", gzipOf(tarOf({{'0', "a.txt", "a"}, {'0', "b/c.txt", "c"}})), false},
        {"a block of zeros inside", gzipOf(std::string(4096, '\0')), false},
        {"octal digits where a tar's checksum goes", gzipOf(octal), false},
        {"a gzip inside", gzipOf(gzipOf(text)), false},
        {"a tar inside a gzip inside", gzipOf(gzipOf(tarOf({{'0', "a.txt", "a"}}))), false},
        {"bzip2's signature inside", gzipOf("BZh9" + text), false},
        {"less than a tar header, then another member", gzipOf("short") + gzipOf(text), false},
        {"cut short", gzipOf(text).substr(0, 20), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        const std::string archive = dir.write("packed.gz", r.archive);
        EXPECT_EQ(builtin::holdsPlainGzip(archive), r.plain);
        const int32_t whole = flngMeltTar(*builtin::makeTarReader32(), 0, archive, dir.file("whole"), false);
        const int32_t got = flngMeltTar(*builtin::makeTar32(), 0, archive, dir.file("out"), false);
        EXPECT_EQ(got, whole);
        EXPECT_EQ(tree(dir.file("out")), tree(dir.file("whole")));
        for (const std::string& name : tree(dir.file("whole")))
            if (fs::is_regular_file(dir.file("whole/" + name)))
                EXPECT_EQ(readFile(dir.file("out/" + name)), readFile(dir.file("whole/" + name))) << name;
    }
}

TEST(Extract, StoredNamesAsPlainFileNames) {
    const std::pair<std::string, std::string> rows[] = {
        {"report.doc", "report.doc"}, {"../../x.txt", "x.txt"},    {"C:\\dir\\r.doc", "r.doc"},
        {"C:r.doc", "C:r.doc"},       {"..", ""},                  {"dir/", ""},
        {"a\x01" "b", ""},            {"\x93\xfa\x96\x7b.txt", "日本.txt"}, {"", ""},
    };
    for (const auto& [stored, plain] : rows) EXPECT_EQ(builtin::plainStoredName(stored), plain) << stored;
}

TEST(Extract, EntryNamesAsSafeRelativePaths) {
    const std::pair<std::string, std::string> rows[] = {
        {"a/b", "a/b"},     {"./a//b/", "a/b"}, {"a\\b", "a/b"},      {"../a", ""},  {"a/../../b", ""},
        {"a/..", ""},       {"/etc/x", ""},     {"\\\\srv\\x", ""},   {"C:\\x", "C:/x"}, {"..\\..\\x", ""},
        {"a..b/c..", "a..b/c.."}, {"a:b", "a:b"},      {"C:", "C:"},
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

// What stands at an entry's name goes, a link included, and nothing is
// written through that link.
TEST(Extract, ExistingFilesAreReplacedWhole) {
    struct Row {
        const char* fixture;
        std::vector<std::string> tree;
    };
    const Row rows[] = {{"sample.zip", {"hello.txt", "sub/data.bin"}},
                        {"sample.tar", {"hello.txt", "sub/data.bin"}},
                        {"packed.gz", {"hello.txt"}}};
    for (const Row& r : rows) {
        for (bool asLink : {false, true}) {
            SCOPED_TRACE(std::string(r.fixture) + (asLink ? " over a link" : " over a file"));
            TempDir dir;
            fs::create_directory(dir.file("out"));
            std::string outside = dir.write("outside.txt", std::string(100000, 'x'));
            if (asLink)
                fs::create_symlink(outside, dir.file("out/hello.txt"));
            else
                dir.write("out/hello.txt", std::string(100000, 'x'));
            ASSERT_EQ(melt(kFixtures + "/" + r.fixture, dir.file("out")), 0);
            EXPECT_FALSE(fs::is_symlink(dir.file("out/hello.txt")));
            EXPECT_EQ(readFile(dir.file("out/hello.txt")), kHello);
            EXPECT_EQ(readFile(outside), std::string(100000, 'x'));
            EXPECT_EQ(tree(dir.file("out")), r.tree);
        }
    }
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
