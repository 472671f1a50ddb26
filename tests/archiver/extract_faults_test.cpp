// Extraction under conditions a careless or hostile user makes: the archive
// changed while it is read, data damaged inside, few open files allowed,
// another user's folder at the destination, an archive nobody may read.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "archiver/archiver.h"
#include "archiver/manage_cmp_melt.h"
#include "archiver/melt_archive.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "melt_helpers.h"
#include "tar_builder.h"
#include "windows_archives.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = HOWA_FIXTURES;

// Runs body in a child allowed openFiles open files (0: as the test runs)
// and answers its exit code (-1 when it did not exit).
int inChild(rlim_t openFiles, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (openFiles) {
            const struct rlimit files = {openFiles, openFiles};
            if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Hears of each entry as the archiver extracts it, on the extracting thread.
struct EntryHook : ArchiverDialog {
    std::function<void(const std::string&)> onEntry;
    void entry(const std::string& name, int) override {
        if (onEntry) onEntry(name);
    }
};

std::string numbered(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d.txt", prefix, i);
    return name;
}

// A file's bytes replaced in place (the same file, not a new one).
void rewriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// The extraction reads its archive twice when it cannot hold every entry
// (here, in a child allowed few open files, ten): the second reading is of
// the file opened first, whatever has its name meanwhile, and must find the
// very entries of the first.
TEST(ExtractFaults, TheSecondReadingIsOfTheArchiveFirstRead) {
    std::vector<TarEntry> all, fewer, renamed;
    for (int i = 0; i < 120; ++i) {
        all.push_back({'0', numbered("f", i), "data " + std::to_string(i)});
        if (i < 90) fewer.push_back(all.back());
        renamed.push_back({'0', numbered(i < 90 ? "f" : "g", i), "data " + std::to_string(i)});
    }
    std::vector<std::string> allNames;
    for (const TarEntry& e : all) allNames.push_back(e.name);
    const struct Row {
        const char* what;
        bool destExists;  // the files read along with the headers are held there
        std::function<void(const TempDir&, const std::string& archive)> change;  // at the first entry
        bool ok;
        std::vector<std::string> tree;  // when ok
    } rows[] = {
        {"another archive renamed over it while the first entries are held", true,
         [&](const TempDir& d, const std::string& archive) {
             ASSERT_EQ(std::rename(d.write("other.tar", tarOf(fewer)).c_str(), archive.c_str()), 0);
         },
         true, allNames},
        {"another archive renamed over it before the second reading", false,
         [&](const TempDir& d, const std::string& archive) {
             ASSERT_EQ(std::rename(d.write("other.tar", tarOf(fewer)).c_str(), archive.c_str()), 0);
         },
         true, allNames},
        {"its bytes rewritten with fewer entries during the second reading", false,
         [&](const TempDir&, const std::string& archive) { rewriteInPlace(archive, tarOf(fewer)); }, false, {}},
        {"its bytes rewritten with other names during the second reading", false,
         [&](const TempDir&, const std::string& archive) { rewriteInPlace(archive, tarOf(renamed)); }, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir src, dir;
        const std::string archive = src.write("a.tar", tarOf(all));
        if (r.destExists) fs::create_directory(dir.file("out"));
        const int code = inChild(660, [&] {
            ArchiverSet set = builtInArchivers();
            EntryHook hook;
            bool changed = false;
            hook.onEntry = [&](const std::string&) {
                if (!std::exchange(changed, true)) r.change(src, archive);
            };
            set.tar->setDialog(&hook);
            const int32_t result = flngMeltTar(*set.tar, 0, archive, dir.file("out"), true);
            return !changed ? 2 : result == 0 ? 0 : 1;
        });
        ASSERT_NE(code, 2) << "no entry was heard of";
        EXPECT_EQ(code, r.ok ? 0 : 1);
        if (r.ok) {
            EXPECT_EQ(tree(dir.file("out")), r.tree);
        }
        // Nothing of what the other archive has and this one has not.
        for (const std::string& name : tree(dir.file("out"))) EXPECT_EQ(name[0], 'f') << name;
    }
}

// Data found damaged after every header passed: the files before the
// damaged entry keep their names and the extraction fails, wherever the
// entry lies, whether its data was read along with the headers or in the
// second reading (in a child allowed few open files, from the eleventh
// entry on).
TEST(ExtractFaults, DamagedDataKeepsTheFilesBeforeIt) {
    constexpr int kEntries = 40;
    std::vector<windows::Member> members;
    for (int i = 0; i < kEntries; ++i) {
        std::string data;
        while (data.size() < 300) data += "entry " + std::to_string(i) + " of the archive; ";
        members.push_back({numbered("f", i), data});
    }
    const struct Kind {
        const char* file;
        std::string bytes;
    } kinds[] = {
        {"a.zip", windows::zip(members)},       // stored data under a CRC-32
        {"a.lzh", windows::lzhLevel0(members)},  // under a CRC-16
    };
    for (const Kind& kind : kinds) {
        for (int damaged : {0, 1, kEntries / 2, kEntries - 1}) {
            for (rlim_t openFiles : {0, 660}) {
                SCOPED_TRACE(std::string(kind.file) + " damaged in entry " + std::to_string(damaged) +
                             (openFiles ? ", ten entries held" : ", every entry held"));
                TempDir dir;
                std::string bytes = kind.bytes;
                const size_t at = bytes.find(members[static_cast<size_t>(damaged)].data);
                ASSERT_NE(at, std::string::npos);
                bytes[at + 3] ^= 0x20;
                const std::string archive = dir.write(kind.file, bytes);
                EXPECT_EQ(inChild(openFiles, [&] { return melt(archive, dir.file("out")) == errExtract ? 0 : 1; }), 0);
                std::vector<std::string> kept;
                for (int i = 0; i < damaged; ++i) kept.push_back(members[static_cast<size_t>(i)].name);
                EXPECT_EQ(tree(dir.file("out")), kept);
                for (int i = 0; i < damaged; ++i) {
                    const windows::Member& m = members[static_cast<size_t>(i)];
                    EXPECT_EQ(readFile(dir.file("out/" + m.name)), m.data) << m.name;
                }
            }
        }
    }
}

// A damaged entry's data where the damage also hides the headers after it
// (a compressed tar cut inside): not every header passed, nothing is kept.
TEST(ExtractFaults, DamageThatHidesLaterHeadersKeepsNothing) {
    std::vector<windows::Member> members;
    for (int i = 0; i < 20; ++i) members.push_back({numbered("f", i), std::string(2000, static_cast<char>('a' + i % 26))});
    const std::string tgz = windows::gzip("a.tar", windows::tar(members));
    for (bool destExists : {false, true}) {
        SCOPED_TRACE(destExists ? "into an existing folder" : "into a new folder");
        TempDir dir;
        const std::string archive = dir.write("a.tar.gz", tgz.substr(0, tgz.size() / 2));
        if (destExists) fs::create_directory(dir.file("out"));
        EXPECT_EQ(melt(archive, dir.file("out")), errExtract);
        EXPECT_EQ(tree(dir.file("out")), std::vector<std::string>{});
    }
}

// A write that fails (here past the largest file size a child may write)
// fails the extraction before anything is made, folders included, whichever
// thread wrote the files.
TEST(ExtractFaults, AFailedWriteMakesNothing) {
    std::vector<windows::Member> members;
    for (int i = 0; i < 40; ++i)
        members.push_back({"sub/" + numbered("f", i), std::string(i == 20 ? 300000 : 2000, static_cast<char>('a' + i % 26))});
    TempDir dir;
    const std::string archive = dir.write("a.tar", windows::tar(members));
    fs::create_directory(dir.file("out"));  // where the files are held nameless
    EXPECT_EQ(inChild(0, [&] {
                  ::signal(SIGXFSZ, SIG_IGN);
                  const struct rlimit size = {100000, 100000};
                  if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 99;
                  return melt(archive, dir.file("out")) == errExtract ? 0 : 1;
              }),
              0);
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
}

// With few open files allowed and no way to raise the limit, a tree of many
// folders and a deep path are extracted all the same.
TEST(ExtractFaults, ExtractionStaysWithinTheOpenFileLimit) {
    std::vector<TarEntry> wide;
    for (int i = 0; i < 5000; ++i)
        wide.push_back({'0', "d" + std::to_string(i % 417) + "/" + numbered("f", i), std::to_string(i)});
    std::string deepPath;
    for (int i = 0; i < 300; ++i) deepPath += "d/";
    const std::vector<TarEntry> deep = {{'0', "top.txt", "top"}, {'0', deepPath + "deep.txt", "deep"},
                                        {'0', deepPath.substr(0, 200) + "half.txt", "half"}};
    const struct Archive {
        const char* what;
        std::vector<TarEntry> entries;
    } archives[] = {{"5000 files in 417 folders", wide}, {"a path 300 folders deep", deep}};
    for (const Archive& a : archives) {
        TempDir src;
        const std::string archive = src.write("a.tar", tarOf(a.entries));
        for (rlim_t openFiles : {256, 64}) {
            // A folder holding a file has every entry's way checked first.
            for (bool holdsAFile : {false, true}) {
                SCOPED_TRACE(std::string(a.what) + ", " + std::to_string(openFiles) + " open files" +
                             (holdsAFile ? ", into a folder holding a file" : ""));
                TempDir dir;
                if (holdsAFile) {
                    fs::create_directory(dir.file("out"));
                    dir.write("out/mine.txt", "mine");
                }
                EXPECT_EQ(inChild(openFiles, [&] { return melt(archive, dir.file("out")) == 0 ? 0 : 1; }), 0);
                EXPECT_EQ(tree(dir.file("out")).size(), a.entries.size() + (holdsAFile ? 1 : 0));
                for (size_t i = 0; i < a.entries.size(); i += a.entries.size() > 10 ? 997 : 1)
                    EXPECT_EQ(readFile(dir.file("out/" + a.entries[i].name)), a.entries[i].data) << a.entries[i].name;
            }
        }
    }
}

// Another user's folder at the destination (or below it) could have what is
// extracted replaced: refused as a link there is, with nothing written.
// Root's folders and the user's own are used.
TEST(ExtractFaults, AnotherUsersFolderAtTheDestinationIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    constexpr uid_t kOther = 65534;
    const auto foreignFolder = [](const std::string& path) {
        fs::create_directories(path);
        fs::permissions(path, fs::perms::all);
        ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
    };
    const struct Row {
        const char* what;
        std::function<void(const TempDir&)> plant;
        int32_t error;
        std::vector<std::string> tree;  // below d
        const char* dest = "d/out";
    } rows[] = {
        {"the destination is another user's folder, open to all",
         [&](const TempDir& d) { foreignFolder(d.file("d/out")); }, errUnsafeEntry, {}},
        {"the destination is made in another user's folder",
         [&](const TempDir& d) { foreignFolder(d.file("d/theirs")); }, errUnsafeEntry, {}, "d/theirs/out"},
        {"a folder of the destination is another user's",
         [&](const TempDir& d) {
             fs::create_directories(d.file("d/out"));
             foreignFolder(d.file("d/out/sub"));
         },
         errUnsafeEntry, {}},
        {"the user's own link leads to another user's folder",
         [&](const TempDir& d) {
             foreignFolder(d.file("d/theirs"));
             fs::create_directory_symlink("theirs", d.file("d/out"));
         },
         errUnsafeEntry, {"out"}},
        {"another user's folder above the destination is the user's path",
         [&](const TempDir& d) {
             foreignFolder(d.file("d/theirs"));
             fs::create_directories(d.file("d/theirs/out"));
             fs::create_directory_symlink("theirs/out", d.file("d/out"));
         },
         0, {"out", "theirs/out/hello.txt", "theirs/out/sub/data.bin"}},
        {"root's folder open to all is used",
         [&](const TempDir& d) {
             fs::create_directories(d.file("d/out"));
             fs::permissions(d.file("d/out"), fs::perms::all);
         },
         0, {"out/hello.txt", "out/sub/data.bin"}},
    };
    for (const char* fixture : {"sample.tar", "sample.zip", "sample.lzh", "sample.cab"}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(fixture) + ": " + r.what);
            TempDir dir;
            r.plant(dir);
            EXPECT_EQ(melt(kFixtures + "/" + fixture, dir.file(r.dest)), r.error);
            EXPECT_EQ(tree(dir.file("d")), r.tree);
        }
    }
}

// Root reads anything: a child that became another user meets the archive
// it may not read, and hears why, as for any file it cannot open.
TEST(ExtractFaults, AnArchiveThatCannotBeReadGetsTheAccessError) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    constexpr uid_t kOther = 65534;
    for (const char* fixture : {"sample.tar", "sample.zip", "sample.lzh", "sample.cab", "packed.gz"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        fs::permissions(dir.path(), fs::perms::all);
        const std::string archive = dir.write(fixture, readFile(kFixtures + "/" + fixture));
        fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write);
        const int code = inChild(0, [&] {
            if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) return 98;
            ScriptedSurface ui;
            const int32_t error = errorOf(
                [&] { MeltArchive(ui, dllStates(), programArchivers(), 0, archive, dir.file("out"), false); });
            // Said by the error alone, with no other message before it.
            return ui.messages.empty() && error > 0 && error < 98 ? error : 97;
        });
        EXPECT_EQ(code, errPathFileAccess);
        EXPECT_FALSE(fs::exists(dir.file("out")));
    }
}

}  // namespace
}  // namespace howa::test
