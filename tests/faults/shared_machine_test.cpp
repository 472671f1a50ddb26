// Runs on a machine shared with other users and other runs: the temporary
// folder holds files of others, names are chosen to clash, files appear and
// change while a run works. Whatever happens, no file of the user's is lost,
// written through or left readable by others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/batch_run.h"
#include "app/core/show_err_msg.h"
#include "archiver/bridge.h"
#include "archiver/builtin/builtin_archiver.h"
#include "archiver/probe.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/head.h"
#include "engine/naming.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "support/vector_list.h"

namespace howa {
namespace {

namespace fs = std::filesystem;
using test::readFile;

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

struct Options : ConversionOptions {
    int32_t dec = 1, cmp = kCmpAuto;
    int32_t pTypeOfDec() const override { return dec; }
    int32_t pTypeOfCmp() const override { return cmp; }
};

struct NoHost : RunHost {
    void EnableRunControls() override {}
};

int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// One batch run through the program's own archivers, with TEMP given.
struct BatchOf {
    test::ScriptedSurface ui;
    test::VectorList list;
    NoHost host;
    Options options;
    ArchiverBridge archivers{dllStates()};
    int32_t error = 0;

    RunResult go(bool convert, const std::string& temp, const std::vector<std::string>& files, bool deleteInput,
                 const std::string& dest = {}) {
        list.paths = files;
        BatchRun run(ui, list, host, archivers, options, temp, kDefaultContactAddress);
        RunRequest req;
        req.specifyDestination = !dest.empty();
        req.destinationText = dest;
        req.deleteInput = deleteInput;
        RunResult r = convert ? run.ConvertList(req) : run.RestoreList(req);
        error = run.lastError();
        return r;
    }
};

// The temporary folder is shared with everyone: nothing of the run's is left
// there, and nothing that was there before is touched, even under the names
// the run would use.
TEST(SharedTemp, TheRunsFilesGoIntoAPrivateFolderThatIsRemoved) {
    const struct Row {
        const char* name;      // of the input
        const char* planted;   // a file of someone else's in TEMP
        bool inputInTemp;      // the input itself lies in TEMP
        int32_t cmp;
    } rows[] = {
        {"setup.cab", nullptr, true, kCmpCab},      // the temporary archive's own name
        {"report.doc", "report.cab", false, kCmpCab},
        {"report.doc", "report.lzh", false, kCmpLzh},
        {"report.doc", "report.gz", false, kCmpGz},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TempDir work, temp;
        const std::string original = randomBytes(50000, 3);
        const std::string input = (r.inputInTemp ? temp : work).write(r.name, original);
        if (r.planted) temp.write(r.planted, "someone else's");
        BatchOf c;
        c.options.cmp = r.cmp;
        ASSERT_EQ(c.go(true, temp.folder(), {input}, false), RunResult::Finished) << c.error;
        EXPECT_EQ(readFile(input), original);
        if (r.planted) {
            EXPECT_EQ(readFile(temp.file(r.planted)), "someone else's");
        }
        const std::string converted = fstrRemoveExtension(input) + "_E.txt";
        fs::remove(input);
        BatchOf d;
        ASSERT_EQ(d.go(false, temp.folder(), {converted}, true), RunResult::Finished) << d.error;
        EXPECT_EQ(readFile(input), original);
        // Only what was there before the runs is left.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(temp.path()))
            if (e.path().filename() != r.name) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, r.planted ? std::vector<std::string>{r.planted} : std::vector<std::string>{});
    }
}

// The private folder is 0700 and the archives in it 0600 while they exist;
// it goes after a stop and after an error as well.
TEST(SharedTemp, ThePrivateFolderIsClosedToOthersAndGoesAfterAStopOrAnError) {
    const struct Row {
        const char* what;
        bool stop;
        bool breakExtraction;
    } rows[] = {{"finished", false, false}, {"stopped", true, false}, {"failed", false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::TempDir work, temp;
        const std::string input = work.write("a.doc", randomBytes(3 << 20, 5));
        ::chmod(input.c_str(), 0600);
        BatchOf c;
        std::vector<std::pair<int, int>> seen;  // folder and archive modes while converting
        c.ui.onPump = [&](test::ScriptedSurface& ui, int) {
            for (const auto& e : fs::directory_iterator(temp.path())) {
                // Pumps come while packing too, before the archive exists.
                std::string archive = e.path().string() + "/a.cab";
                if (modeOf(archive) != -1) seen.push_back({modeOf(e.path().string()), modeOf(archive)});
            }
            if (r.stop && !seen.empty()) ui.setCancelRequested(true);
        };
        RunResult result = c.go(true, temp.folder(), {input}, false);
        ASSERT_EQ(result, r.stop ? RunResult::Stopped : RunResult::Finished);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), std::make_pair(0700, 0600));
        EXPECT_TRUE(temp.names().empty());
        if (r.stop) continue;
        if (r.breakExtraction) {
            // A restoration whose extraction fails keeps the decoded archive
            // beside the converted file, never in TEMP.
            DllStateTexts states = dllStates();
            states.gstrVerCab = absentText("CAB32.DLL");
            BatchOf d;
            ArchiverBridge without(states);
            test::VectorList l{};
            l.paths = {work.file("a_E.txt")};
            BatchRun run(d.ui, l, d.host, without, d.options, temp.folder(), kDefaultContactAddress);
            EXPECT_EQ(run.RestoreList({}), RunResult::Failed);
            EXPECT_EQ(run.lastError(), errNoCab32);
            EXPECT_TRUE(temp.names().empty());
            EXPECT_TRUE(fs::exists(work.file("a.cab")));
        }
    }
}

// The start of a process in clock ticks after boot, as /proc has it.
unsigned long long startOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = stat.rfind(')');
    for (int field = 2; at != std::string::npos && field < 22; ++field) at = stat.find(' ', at + 1);
    return at == std::string::npos ? 0 : std::strtoull(stat.c_str() + at + 1, nullptr, 10);
}

std::string linkText(const char* path) {
    std::error_code ec;
    return fs::read_symlink(path, ec).string();
}

// The namespaces this process reads pids and start times in, as a run's
// marker names them.
std::string ourNamespace() {
    const std::string pid = linkText("/proc/self/ns/pid"), time = linkText("/proc/self/ns/time");
    return time.empty() ? pid : pid + " " + time;
}

std::string runMarker(const std::string& pid, const std::string& start, const std::string& space) {
    return "howa run\npid " + pid + "\nstart " + start + "\nnamespace " + space + "\n";
}

// A run killed outright (kill -9) leaves its private folder; the next run
// removes such folders of dead runs only: marked inside as made by that run
// in this PID namespace, never one of a living run, of a run in another
// namespace, or any folder of the user's that merely looks like one.
TEST(SharedTemp, KilledRunsFoldersGoAndNothingElse) {
    test::TempDir work, temp, elsewhere;
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string me = std::to_string(::getpid()), dead = std::to_string(child);
    const unsigned long long myStart = startOf(::getpid());
    ASSERT_NE(myStart, 0u);
    const std::string space = ourNamespace();
    ASSERT_FALSE(space.empty());
    enum Marker { None, Ours, OtherNamespace, OtherPid, Linked, OtherOwner };
    const struct Row {
        std::string name;
        int mode;
        Marker marker;
        bool stays;
    } rows[] = {
        {"howa-" + dead + "-12345-abcdef", 0700, Ours, false},                               // its process is gone
        {"howa-" + me + "-" + std::to_string(myStart + 1) + "-abcdef", 0700, Ours, false},  // its pid reused
        {"howa-" + me + "-" + std::to_string(myStart) + "-abcdef", 0700, Ours, true},       // a living run
        {"howa-" + dead + "-12345-ghijkl", 0755, Ours, true},                               // not made by a run
        {"howa-abcdef", 0700, None, true},
        {"howa-" + dead + "-12345-abcdefgh", 0700, Ours, true},
        // The user's own folders, named like a run's.
        {"howa-2024-12-drafts", 0700, None, true},
        {"howa-1-2-backup", 0700, None, true},
        {"howa-" + dead + "-12345-nomark", 0700, None, true},
        // A run in another PID namespace (a container sharing TMPDIR): its
        // pid and start say nothing here.
        {"howa-" + dead + "-12345-othrns", 0700, OtherNamespace, true},
        {"howa-" + dead + "-12345-othpid", 0700, OtherPid, true},
        {"howa-" + dead + "-12345-linked", 0700, Linked, true},
        {"howa-" + dead + "-12345-notmin", 0700, OtherOwner, true},
    };
    const bool root = ::geteuid() == 0;
    const std::string real = elsewhere.write("marker", runMarker(dead, "12345", space));
    for (const Row& r : rows) {
        if (r.marker == OtherOwner && !root) continue;  // no other owner to give it
        fs::create_directory(temp.file(r.name));
        temp.write(r.name + "/inside", "x");
        const std::string marker = temp.file(r.name + "/.howa-run");
        size_t at = r.name.find('-', 5);
        const std::string pid = r.name.substr(5, at - 5), start = r.name.substr(at + 1, r.name.rfind('-') - at - 1);
        switch (r.marker) {
        case None: break;
        case Ours: temp.write(r.name + "/.howa-run", runMarker(pid, start, space)); break;
        case OtherNamespace: temp.write(r.name + "/.howa-run", runMarker(pid, start, "pid:[1]")); break;
        case OtherPid: temp.write(r.name + "/.howa-run", runMarker(me, start, space)); break;
        case Linked: fs::create_symlink(real, marker); break;
        case OtherOwner:
            temp.write(r.name + "/.howa-run", runMarker(pid, start, space));
            ASSERT_EQ(::chown(marker.c_str(), 12345, 12345), 0);
            break;
        }
        ::chmod(temp.file(r.name).c_str(), static_cast<mode_t>(r.mode));
    }
    // A run of this program killed outright, with the folder it made.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t killed = ::fork();
    if (killed == 0) {
        ::close(ready[0]);
        const std::string made = makePrivateFolder(temp.folder());
        (void)!::write(ready[1], made.data(), made.size());
        ::_exit(0);
    }
    ::close(ready[1]);
    char buf[4096];
    const ssize_t n = ::read(ready[0], buf, sizeof buf);
    ::close(ready[0]);
    ::waitpid(killed, nullptr, 0);
    ASSERT_GT(n, 0);
    const std::string killedFolder(buf, static_cast<size_t>(n));
    ASSERT_TRUE(fs::is_directory(killedFolder));

    fs::create_directory(elsewhere.file("target"));
    elsewhere.write("target/inside", "x");
    fs::create_directory_symlink(elsewhere.file("target"), temp.file("howa-" + dead + "-1-mnopqr"));
    BatchOf c;
    ASSERT_EQ(c.go(true, temp.folder(), {work.write("a.doc", "abc")}, false), RunResult::Finished);
    for (const Row& r : rows) {
        if (r.marker != OtherOwner || root) {
            EXPECT_EQ(fs::exists(temp.file(r.name + "/inside")), r.stays) << r.name;
        }
    }
    EXPECT_FALSE(fs::exists(killedFolder));
    EXPECT_TRUE(fs::exists(elsewhere.file("target/inside")));
    EXPECT_EQ(readFile(real), runMarker(dead, "12345", space));
    EXPECT_TRUE(fs::is_symlink(temp.file("howa-" + dead + "-1-mnopqr")));
}

// A run in a PID namespace of its own (a container) shares TMPDIR with this
// one: its pid and start mean nothing here, and its folder stays while it
// runs. Needs the right to make namespaces; skipped without it.
TEST(SharedTemp, ARunInAnotherPidNamespaceKeepsItsFolder) {
    test::TempDir work, temp;
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t outer = ::fork();
    if (outer == 0) {
        // The new PID namespace takes the next child, which sees a /proc of its own.
        ::close(ready[0]);
        ::close(release[1]);
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0) ::_exit(77);
        if (uid != 0) {
            // The same user inside, so that its folder is this user's.
            auto put = [](const char* file, const std::string& text) {
                std::ofstream f(file);
                return static_cast<bool>(f << text << std::flush);
            };
            if (!put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !put("/proc/self/setgroups", "deny") ||
                !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
                ::_exit(77);
        }
        pid_t inner = ::fork();
        if (inner == 0) {
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                ::_exit(77);
            std::string made;
            try {
                made = makePrivateFolder(temp.folder());
            } catch (...) {
                ::_exit(1);
            }
            (void)!::write(ready[1], made.data(), made.size());
            char c;
            (void)!::read(release[0], &c, 1);  // alive until released
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(inner, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char buf[4096];
    const ssize_t n = ::read(ready[0], buf, sizeof buf);
    ::close(ready[0]);
    if (n <= 0) {
        ::close(release[1]);
        int status = 0;
        ::waitpid(outer, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            GTEST_SKIP() << "no PID namespace can be made here";
        }
        FAIL() << "the run in the other namespace made no folder";
    }
    const std::string theirs(buf, static_cast<size_t>(n));
    BatchOf c;
    const RunResult result = c.go(true, temp.folder(), {work.write("a.doc", "abc")}, false);
    const bool kept = fs::is_directory(theirs);
    ::close(release[1]);
    ::waitpid(outer, nullptr, 0);
    EXPECT_EQ(result, RunResult::Finished);
    EXPECT_TRUE(kept) << theirs;
}

// A converted file under the name it restores to (renamed, or a hard link
// of it): the output would be the input itself. Refused before anything is
// written, in both modes (compressed: the name the archive would extract);
// nothing is deleted.
TEST(SameFile, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    const struct Row {
        const char* what;
        int32_t dec;
        bool hardLink;  // notes.txt is another name of notes_E.txt, restored from notes_E.txt
    } rows[] = {{"standard, renamed", 0, false},
                {"compressed, renamed", 1, false},
                {"standard, hard link", 0, true},
                {"compressed, hard link", 1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::TempDir work, temp;
        const std::string original = randomBytes(20000, 9);
        const std::string input = work.write("notes.txt", original);
        BatchOf c;
        c.options.dec = r.dec;
        c.options.cmp = kCmpCab;
        ASSERT_EQ(c.go(true, temp.folder(), {input}, true), RunResult::Finished);
        std::string converted = work.file("notes_E.txt");
        const std::string convertedBytes = readFile(converted);
        if (r.hardLink) {
            fs::create_hard_link(converted, input);
        } else {
            fs::rename(converted, input);
            converted = input;
        }
        const std::vector<std::string> before = work.names();
        BatchOf d;
        EXPECT_EQ(d.go(false, temp.folder(), {converted}, true), RunResult::Failed);
        EXPECT_EQ(d.error, errSameFile);
        EXPECT_EQ(readFile(converted), convertedBytes);
        EXPECT_EQ(readFile(input), convertedBytes);
        EXPECT_EQ(work.names(), before);
        EXPECT_TRUE(temp.names().empty());
    }
}

// The archive a compressed restoration decodes is read while it is
// extracted: when the temporary folder is the destination, the file it
// holds would take the archive's own name (setup.cab holding setup.cab).
TEST(SameFile, ARestorationIntoItsTemporaryFolderNeverReplacesTheArchive) {
    test::TempDir work;
    const std::string original = randomBytes(20000, 4);
    const std::string input = work.write("setup.cab", original);
    BatchOf c;
    c.options.cmp = kCmpCab;
    test::TempDir temp;
    ASSERT_EQ(c.go(true, temp.folder(), {input}, true), RunResult::Finished);
    const std::string converted = work.file("setup_E.txt");
    const std::string convertedBytes = readFile(converted);
    test::ScriptedSurface ui;
    Options options;
    ArchiverBridge archivers{dllStates()};
    EngineContext ctx{ui, archivers, options, TempArea(work.folder())};
    EXPECT_EQ(test::errorOf([&] { RestoreCompressed(ctx, converted, kSameFolder, true, false); }), errSameFile);
    EXPECT_EQ(readFile(converted), convertedBytes);
}

// A file that appears under the output's name while the run works was agreed
// to by nobody: it stays, the file fails, the input stays.
TEST(NoReplace, AFileThatAppearsMeanwhileIsNeverReplaced) {
    const struct Row {
        const char* what;
        bool convert;
        int32_t dec;
    } rows[] = {{"standard conversion", true, 0}, {"compressed conversion", true, 1}, {"restoration", false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::TempDir work, temp;
        const std::string original = randomBytes(3 << 20, 17);
        const std::string input = work.write("r.doc", original);
        std::string from = input, output = work.file("r_E.txt");
        if (!r.convert) {
            BatchOf c;
            c.options.dec = r.dec;
            ASSERT_EQ(c.go(true, temp.folder(), {input}, false), RunResult::Finished);
            fs::remove(input);
            from = output;
            output = input;
        }
        const std::string fromBytes = readFile(from);
        BatchOf d;
        d.options.dec = r.dec;
        d.ui.onPump = [&](test::ScriptedSurface&, int n) {
            if (n == 1) std::ofstream(output) << "appeared";
        };
        EXPECT_EQ(d.go(r.convert, temp.folder(), {from}, true), RunResult::Failed);
        EXPECT_EQ(d.error, errOutputAppeared);
        EXPECT_EQ(readFile(output), "appeared");
        EXPECT_EQ(readFile(from), fromBytes);
        EXPECT_EQ(d.list.paths, std::vector<std::string>{from});
        for (const auto& e : fs::directory_iterator(work.path()))
            EXPECT_EQ(e.path().filename().string().rfind(kPartialPrefix, 0), std::string::npos);
    }
}

// The output of a file takes its input's permission bits (less the umask),
// in both directions and both modes.
TEST(Permissions, OutputsTakeTheInputsBits) {
    const mode_t mask = ::umask(022);
    const struct Row {
        int mode;
        int32_t dec;
    } rows[] = {{0600, 0}, {0640, 0}, {0600, 1}, {0640, 1}, {0644, 0}, {0666, 0}, {0666, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + (r.dec ? " compressed" : " standard"));
        test::TempDir work, temp;
        const std::string input = work.write("p.doc", randomBytes(1000, 1));
        ::chmod(input.c_str(), static_cast<mode_t>(r.mode));
        BatchOf c;
        c.options.dec = r.dec;
        ASSERT_EQ(c.go(true, temp.folder(), {input}, true), RunResult::Finished);
        EXPECT_EQ(modeOf(work.file("p_E.txt")), r.mode & ~022);
        // The restored file takes the converted file's bits, whatever the
        // archive recorded.
        const int convertedMode = r.mode == 0640 ? 0604 : r.mode;
        ::chmod(work.file("p_E.txt").c_str(), static_cast<mode_t>(convertedMode));
        BatchOf d;
        ASSERT_EQ(d.go(false, temp.folder(), {work.file("p_E.txt")}, true), RunResult::Finished);
        EXPECT_EQ(modeOf(input), convertedMode & ~022);
    }
    ::umask(mask);
}

// Packing writes its partial file where another user may have planted a link
// under the name an earlier version used: the link's target stays as it was.
TEST(PartialFiles, APlantedLinkIsNeverWrittenThrough) {
    const struct Row {
        const char* archive;
        std::shared_ptr<Archiver> (*make)();
        const char* line;
    } rows[] = {
        {"x.lzh", builtin::makeUnlha32, "u -a1 -r2 -x1 -l1 -jp1 -o2 -n"},
        {"x.gz", builtin::makeTar32, "-c -z9 --display-dialog=0"},
        {"x.cab", builtin::makeCab32, "-a -o -i"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.archive);
        test::TempDir work, other;
        work.write("x.doc", randomBytes(5000, 2));
        const std::string victim = other.write("victim", "precious");
        const std::string archive = work.file(r.archive);
        const std::string oldName = work.file(std::string(".") + r.archive + ".howa-" + std::to_string(::getpid()) + ".part");
        fs::create_symlink(victim, oldName);
        std::string line = std::string(r.line) + " \"" + archive + "\" \"" + work.folder() + "\" x.doc";
        char buf[1024];
        EXPECT_EQ(r.make()->Command(0, line, buf, sizeof buf), 0);
        EXPECT_EQ(readFile(victim), "precious");
        EXPECT_EQ(modeOf(archive), 0600);
    }
}

// What the restoration would refuse is refused at the conversion, before
// anything is written; what converts restores under its own name.
TEST(Names, AFileThatConvertsAlsoRestores) {
    const struct Row {
        std::string name;
        int32_t dec;
        int32_t refused;  // 0: round-trips
    } rows[] = {
        {"a.b\\c", 0, errBadExtension},
        {"a.b\tc", 0, errBadExtension},
        {"a.b\nc", 0, errBadExtension},
        {"a.b\\c", 1, errUnusableName},  // an archive's separator
        {"a\\b.doc", 1, errUnusableName},
        {"a.b\tc", 1, 0},  // inside an archive the extension travels as it is
        {"a.b\nc", 1, 0},
        {".env", 0, 0},
        {".env", 1, 0},
        {"..env", 0, 0},
        {"a\xff.doc", 0, 0},  // no UTF-8: the standard mode keeps the bytes
        {"a\xff.doc", 1, errUnusableName},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name + (r.dec ? " compressed" : " standard"));
        test::TempDir work, temp;
        const std::string original = randomBytes(3000, 4);
        const std::string input = work.write(r.name, original);
        BatchOf c;
        c.options.dec = r.dec;
        RunResult result = c.go(true, temp.folder(), {input}, true);
        if (r.refused) {
            EXPECT_EQ(result, RunResult::Failed);
            EXPECT_EQ(c.error, r.refused);
            EXPECT_EQ(work.names(), std::vector<std::string>{r.name});
            EXPECT_TRUE(temp.names().empty());
            continue;
        }
        ASSERT_EQ(result, RunResult::Finished) << c.error;
        std::vector<std::string> names = work.names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], r.name.substr(0, r.name.find('.', r.name.find_first_not_of('.'))) + "_E.txt");
        BatchOf d;
        ASSERT_EQ(d.go(false, temp.folder(), {work.file(names[0])}, true), RunResult::Finished) << d.error;
        EXPECT_EQ(work.names(), std::vector<std::string>{r.name});
        EXPECT_TRUE(readFile(input) == original);
    }
}

// Every mode and archive kind over names with bytes some path loses (TAB,
// LF, other control characters, a character code page 932 stores as
// another's): the file comes back under exactly its name, or the name is
// refused in the run's check phase, before any file of the run is written or
// asked about. Never is a file restored under another name, or a file of the
// user's replaced.
TEST(Names, EveryModeAndKindGivesBackTheNameOrRefusesItFirst) {
    enum Kind { Standard, Gz, Cab, Lzh };
    const char* kindNames[] = {"standard", "gz", "cab", "lzh"};
    const struct Row {
        std::string name;
        int32_t refused[4];  // per kind; 0: round-trips
    } rows[] = {
        {"tab\tname.doc", {0, errGzipName, 0, 0}},
        {"a.b\tc", {errBadExtension, errGzipName, 0, 0}},
        {"line\nfeed.doc", {0, errGzipName, 0, 0}},
        {"cr\rx.doc", {0, errGzipName, 0, 0}},
        {"c\x01x.doc", {0, errGzipName, 0, 0}},
        {"d\x7f.doc", {0, errGzipName, 0, 0}},
        {"e.d\x1f", {errBadExtension, errGzipName, 0, 0}},
        {"\xe2\x88\x92.doc", {0, 0, 0, 0}},  // U+2212, which code page 932 keeps as U+FF0D
        {"\xef\xbc\x8d.doc", {0, 0, 0, 0}},  // U+FF0D itself
        {"\xe8\xa1\xa8\xe7\xa4\xba.doc", {0, 0, 0, 0}},  // 表示: a 0x5C second byte in code page 932
        {"a\xff.doc", {0, errUnusableName, errUnusableName, errUnusableName}},
    };
    // What the name would come back as if lost, and a file there of the user's.
    const std::vector<std::string> users = {"a", "tab\tname", "line\nfeed", "\xef\xbc\x8d.doc"};
    for (const Row& r : rows) {
        for (int kind = Standard; kind <= Lzh; ++kind) {
            // Each case on its own: a fatal failure ends that case only.
            [&] {
                SCOPED_TRACE(r.name + " " + kindNames[kind]);
                test::TempDir work, temp;
                for (const std::string& u : users)
                    if (u != r.name) work.write(u, "the user's " + u);
                const std::string original = randomBytes(3000, 4);
                const std::string input = work.write(r.name, original);
                const std::string other = work.write("other.doc", "another file of the run");
                std::vector<std::string> before = work.names();
                BatchOf c;
                c.options.dec = kind == Standard ? 0 : 1;
                c.options.cmp = kind == Gz ? kCmpGz : kind == Cab ? kCmpCab : kCmpLzh;
                const RunResult result = c.go(true, temp.folder(), {other, input}, true);
                const int32_t refused = r.refused[kind];
                if (refused) {
                    EXPECT_EQ(result, RunResult::Failed);
                    EXPECT_EQ(c.error, refused);
                    EXPECT_EQ(work.names(), before);  // nothing converted, not even the other file
                    EXPECT_EQ(c.ui.texts().size(), 1u);  // the refusal alone, no question before it
                    EXPECT_TRUE(temp.names().empty());
                    return;
                }
                ASSERT_EQ(result, RunResult::Finished) << c.error;
                const std::string converted = work.file(fstrRemoveExtension(r.name) + "_E.txt");
                ASSERT_TRUE(fs::exists(converted));
                BatchOf d;
                ASSERT_EQ(d.go(false, temp.folder(), {converted}, true), RunResult::Finished) << d.error;
                ASSERT_TRUE(fs::exists(input));
                EXPECT_TRUE(readFile(input) == original);
                for (const std::string& u : users) {
                    if (u != r.name) {
                        EXPECT_EQ(readFile(work.file(u)), "the user's " + u) << u;
                    }
                }
                before.erase(std::find(before.begin(), before.end(), "other.doc"));
                before.push_back("other_E.txt");
                std::sort(before.begin(), before.end());
                EXPECT_EQ(work.names(), before);
            }();
        }
    }
}

}  // namespace
}  // namespace howa
