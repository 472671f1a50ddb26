// howa-cli as scripts use it: the real binary, no terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/temp_dir.h"

// Starts howa-cli as a child process with its output sent to files, then checks the exit status,
// both streams and the files left in fresh temporary folders. Nearly all of it goes through
// runCli, which hands back a Result once the child has ended. The statuses expected are 0 for
// success, 1 for a file or task that could not be handled, 2 for a wrong command line and 130 for
// an interrupt. Children inherit this process's environment, so a test that changes a variable has
// to put it back before the next run.
extern char** environ;

namespace howa {
namespace {

// A status of -1 means the program was never started; it cannot be mistaken for an exit status (0
// to 255) or for 128 plus a signal number.
struct Result {
    int status = -1;
    std::string out, err;
};

// The variable is read on each call, not cached, so a test can point HOWA_BIN_DIR at another tree
// between two runs. The fallback is relative to the working directory.
std::string cliPath() {
    const char* dir = std::getenv("HOWA_BIN_DIR");
    return std::string(dir ? dir : "build/bin") + "/howa-cli";
}

// Runs howa-cli with stdin from /dev/null; optionally sends SIGINT after a delay.
Result runCli(const test::TempDir& dir, std::vector<std::string> args, int interruptAfterMs = -1) {
    // These strings own the text that argv points into. The list has to be complete before the
    // pointers are taken, since a later insertion could move the strings and leave argv dangling.
    std::vector<std::string> all{cliPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // Files instead of pipes: a child that writes a lot cannot block on a full pipe while this
    // process sits in waitpid. Both are removed before returning, so they do not show up among the
    // files a test expects in dir.
    std::string outPath = dir.file(".out"), errPath = dir.file(".err");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Reading gives end of file at once, so a question the program asks gets no answer instead of
    // hanging the test.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    // A failed start leaves status at -1, which no test expects, so the caller's status check
    // reports it.
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
    posix_spawn_file_actions_destroy(&fa);
    // A negative delay sends nothing, 0 sends at once. If the child has already ended, it stays a
    // zombie until waitpid, so the pid cannot belong to another process yet.
    if (interruptAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
        ::kill(pid, SIGINT);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // The shell's convention: death by SIGINT (2) gives 130. A program that catches the signal and
    // exits with 130 looks the same here.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    // Only after waitpid has returned is all of the child's output in the files.
    r.out = test::readFile(outPath);
    r.err = test::readFile(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return r;
}

// rand_r advances the local copy of seed, so the same seed gives the same bytes in every run and
// no global generator is touched.
std::string randomBytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rand_r(&seed) & 0xFF);
    return s;
}

TEST(Cli, RoundTripsFilesOfManySizes) {
    test::TempDir dir, out;
    std::vector<std::string> names;
    // From one byte to 3 MiB, with some sizes just beside a power of two (255, 65537) and some far
    // from any block boundary (1000003).
    const size_t sizes[] = {1, 2, 255, 4096, 65537, 1000003, 3 * 1024 * 1024};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        // Odd indexes get an extension and even ones none: f0, f1.dat, f2 and so on. The stems
        // differ, so the converted names cannot collide.
        std::string name = "f" + std::to_string(i) + (i % 2 ? ".dat" : "");
        dir.write(name, randomBytes(sizes[i], static_cast<unsigned>(i + 1)));
        names.push_back(dir.file(name));
    }
    std::vector<std::string> args{"convert", "--mode", "normal", "--quiet"};
    args.insert(args.end(), names.begin(), names.end());
    Result c = runCli(dir, args);
    ASSERT_EQ(c.status, 0) << c.err;
    // The closing message appears on stderr even with --quiet.
    EXPECT_NE(c.err.find("変換終了"), std::string::npos);

    std::vector<std::string> restore{"restore", "--quiet", "--dest", out.path()};
    // The converted name drops the extension: f1.dat becomes f1_E.txt. Restoring has to bring
    // ".dat" back from what the file itself holds.
    for (size_t i = 0; i < names.size(); ++i) restore.push_back(dir.file("f" + std::to_string(i) + "_E.txt"));
    Result r = runCli(dir, restore);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name = "f" + std::to_string(i) + (i % 2 ? ".dat" : "");
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not megabytes of
        // binary data. The sources are still in dir, as the conversion ran without --delete.
        EXPECT_TRUE(test::readFile(out.file(name)) == test::readFile(names[i])) << name;
    }
}

TEST(Cli, InfoLinesAndExitCodes) {
    test::TempDir dir;
    std::string plain = dir.write("p.doc", "plain");
    ASSERT_EQ(runCli(dir, {"convert", "--mode", "normal", "--quiet", plain}).status, 0);
    Result info = runCli(dir, {"info", dir.file("p_E.txt"), plain});
    EXPECT_EQ(info.status, 0);
    // Tab-separated fields: path, state, size, extension, archiver. "plain" has 5 bytes, hence 5
    // and doc. A file that is not converted is still a valid answer with status 0, shown with -1
    // and an empty extension.
    EXPECT_EQ(info.out, dir.file("p_E.txt") + "\tckNormal\t5\tdoc\t-\n" + plain + "\tckNotConverted\t-1\t\t-\n");

    const struct {
        std::vector<std::string> args;
        int status;
        const char* shown;
    } rows[] = {
        {{"frobnicate"}, 2, "不明なコマンドです"},
        {{"convert"}, 2, "ファイルを指定してください。"},
        {{"convert", "--mode", "fast", plain}, 2, "--mode"},
        {{"restore", "--format", "cab", plain}, 2, "不明なオプション"},
        {{"convert", dir.file("missing.txt")}, 1, "ファイル名を確認してください。"},
        {{"restore", plain}, 1, "このファイルはホワリンによって変換されたファイルではありません。"},
        {{"convert", "--dest", dir.file("nowhere"), plain}, 1, "指定されたパス名が不正です。"},
        {{"info", dir.file("missing.txt")}, 1, "ファイル名を確認してください。"},
    };
    // Status 2 is for a command line that cannot be understood, 1 for one that is understood but
    // fails on its files. No row deletes plain, so the rows do not depend on each other.
    for (const auto& r : rows) {
        Result got = runCli(dir, r.args);
        EXPECT_EQ(got.status, r.status) << r.args[0] << " " << got.err;
        EXPECT_NE(got.err.find(r.shown), std::string::npos) << got.err;
    }
}

// Each way the command line can be wrong, with its exact message, and the
// forms of options it takes; --help anywhere before a wrong option wins.
TEST(Cli, UsageErrorsSayWhatIsWrong) {
    test::TempDir dir, out;
    std::string plain = dir.write("p.doc", "plain");
    // Options are judged from left to right, so "--yes=1" before "--help" is an error, while the
    // other order shows the help. A long option is named in the message without its value ("--=x"
    // gives "--"), a short one in full ("-y=1").
    const struct {
        std::vector<std::string> args;
        const char* error;
    } wrong[] = {
        {{}, "コマンドを指定してください。"},
        {{"frobnicate", plain}, "不明なコマンドです: frobnicate"},
        {{"restore", "--quiet"}, "ファイルを指定してください。"},
        {{"convert", "--yes=1", plain}, "--yes は値を取りません。"},
        {{"convert", "--yes=1", "--help"}, "--yes は値を取りません。"},
        {{"restore", "--delete=no", plain}, "--delete は値を取りません。"},
        {{"extract", "--quiet=", plain}, "--quiet は値を取りません。"},
        {{"extract", "--delete", plain}, "不明なオプションです: --delete"},
        {{"extract", "--mode", "normal", plain}, "不明なオプションです: --mode"},
        {{"restore", "--format=cab", plain}, "不明なオプションです: --format"},
        {{"info", "--dest=x", plain}, "不明なオプションです: --dest"},
        {{"info", "-q", plain}, "不明なオプションです: -q"},
        {{"convert", "-y=1", plain}, "不明なオプションです: -y=1"},
        {{"convert", "--=x", plain}, "不明なオプションです: --"},
        {{"convert", "--dest=", plain}, "--dest に空のフォルダは指定できません。"},
        {{"convert", "--dest", "", plain}, "--dest に空のフォルダは指定できません。"},
        {{"convert", plain, "--mode"}, "--mode には値が必要です。"},
        {{"extract", plain, "--dest"}, "--dest には値が必要です。"},
        {{"convert", "--mode", "fast", plain}, "--mode は normal か compressed です: fast"},
        {{"convert", "--format=zip", plain}, "--format は auto, cab, lzh, gz のいずれかです: zip"},
    };
    for (const auto& r : wrong) {
        Result got = runCli(dir, r.args);
        // The message labels the failure, not args[0], because the first row has no arguments at
        // all.
        EXPECT_EQ(got.status, 2) << r.error;
        // The error has to be the whole first line of stderr; the usage text follows it. Without
        // any line break, find gives npos and substr takes everything.
        EXPECT_EQ(got.err.substr(0, got.err.find('\n')), std::string("howa-cli: ") + r.error);
        EXPECT_NE(got.err.find("使い方:"), std::string::npos) << got.err;
    }

    // Help is a success on stdout. It is accepted with a value ("--help=x"), and once seen it ends
    // the parsing before the wrong "--yes=1" is reached.
    const std::vector<std::string> help[] = {
        {"help"}, {"-h"}, {"info", "--help"}, {"convert", "--help=x"}, {"restore", "-h"}, {"convert", "--help", "--yes=1"},
    };
    for (const auto& args : help) {
        Result got = runCli(dir, args);
        EXPECT_EQ(got.status, 0) << args.back();
        // rfind with position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(got.out.rfind("ホワリン: ", 0), 0u) << got.out;
    }

    // After "--", and alone, a dash starts a file name.
    for (const char* name : {"--help", "-"}) {
        Result file = runCli(dir, {"info", "--", name});
        // Status 1 shows the name was looked up as a file: taken as an option, "--help" would have
        // given 0 and an unknown option 2.
        EXPECT_EQ(file.status, 1) << name;
        EXPECT_NE(file.err.find("ファイル名を確認してください。"), std::string::npos) << file.err;
    }
    EXPECT_EQ(runCli(dir, {"info", "-"}).status, 1);

    // Values after '=' or as the next argument, and short flags.
    Result taken = runCli(dir, {"convert", "--mode=normal", "--format", "lzh", "--dest=" + out.path(), "-y", "-q",
                                "--delete", plain});
    // The options are checked by what they did: the output lies in out (--dest), its state is
    // ckNormal (--mode) and the source is gone (--delete).
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(out.names(), std::vector<std::string>{"p_E.txt"});
    EXPECT_FALSE(std::filesystem::exists(plain));
    Result info = runCli(dir, {"info", out.file("p_E.txt")});
    EXPECT_EQ(info.out, out.file("p_E.txt") + "\tckNormal\t5\tdoc\t-\n");
}

// A converted file re-saved by an editor: another encoding, a final line break.
std::string resaved(const std::string& cp932, const std::string& form) {
    // The bytes of the converted file are CP932 already.
    if (form == "cp932") return cp932;
    // The byte order mark of the form; plain "utf8" gets none.
    std::string out = form == "utf16le" ? "\xFF\xFE" : form == "utf16be" ? "\xFE\xFF" : form == "utf8-bom" ? "\xEF\xBB\xBF" : "";
    for (size_t i = 0; i < cp932.size(); ++i) {
        // Only the pair 81 40 is treated as one character. Other bytes are converted one by one,
        // which is right for ASCII such as SP and TAB but not for other CP932 two-byte characters.
        const bool idsp = cp932[i] == '\x81' && i + 1 < cp932.size() && cp932[i + 1] == '\x40';
        const uint16_t u = idsp ? 0x3000 : static_cast<uint8_t>(cp932[i]);
        // Low byte first: TAB becomes 09 00 and IDSP (U+3000) becomes 00 30. The big-endian branch
        // swaps the two.
        if (form == "utf16le") out += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        else if (form == "utf16be") out += std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        else out += idsp ? std::string("\xE3\x80\x80") : std::string(1, cp932[i]);
        // Steps over the 0x40 of the pair, which would otherwise come out again as "@".
        if (idsp) ++i;
    }
    return out;
}

TEST(Cli, ConvertedFilesSavedAgainByAnEditorAreReadAndRestored) {
    const std::string data = randomBytes(200000, 9);
    const struct {
        const char* form;
        const char* lineBreak;
    } rows[] = {{"utf8", ""}, {"utf8-bom", "\r\n"}, {"utf16le", "\n"}, {"utf16be", ""}, {"cp932", "\r\n"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.form);
        // The edited copy goes to a folder of its own, so its name does not clash with the
        // converted file it was made from.
        test::TempDir dir, edited, out;
        std::string source = dir.write("p.doc", data);
        ASSERT_EQ(runCli(dir, {"convert", "--quiet", source}).status, 0);  // compressed, CAB
        // In UTF-16 the line break has to be two bytes per character as well. It goes through
        // resaved, which puts a byte order mark in front; substr(2) drops that one so that the
        // mark stands only at the start of the file.
        std::string file = edited.write("p_E.txt", resaved(test::readFile(dir.file("p_E.txt")), r.form) +
                                                       (std::string(r.form).rfind("utf16", 0) == 0
                                                            ? resaved(r.lineBreak, r.form).substr(2)
                                                            : std::string(r.lineBreak)));
        Result info = runCli(dir, {"info", file});
        EXPECT_EQ(info.status, 0);
        // The 14 characters after the path are a tab, the 12 letters of ckCompressed and a tab.
        // The size that follows is left open, as it depends on the packing.
        EXPECT_EQ(info.out.substr(file.size()).substr(0, 14), "\tckCompressed\t");
        // For a compressed file the extension is the archive's, cab, not the doc of the source.
        EXPECT_NE(info.out.find("\tcab\tCAB\n"), std::string::npos) << info.out;
        Result restored = runCli(dir, {"restore", "--quiet", "--dest", out.path(), file});
        ASSERT_EQ(restored.status, 0) << restored.err;
        // The name p.doc comes back although only p_E.txt was given.
        EXPECT_TRUE(test::readFile(out.file("p.doc")) == data);
        // Already converted, whatever its encoding.
        Result again = runCli(dir, {"convert", "--quiet", file});
        EXPECT_EQ(again.status, 1);
        EXPECT_NE(again.err.find("このファイルは既にホワリンによって変換されています。"), std::string::npos) << again.err;
    }
}

// The probe's texts as the version window orders them (UNRAR32 before
// UnGCA32), from the built-in archivers; nothing on stderr, since none of
// them is a library that failed to load.
TEST(Cli, ArchiversListsTheProbeInTheVersionWindowsOrder) {
    test::TempDir dir;
    Result got = runCli(dir, {"archivers"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out,
              "UNLHA32.DLL ....Version. 1.00\n"
              "CAB32.DLL ....Version. 1.00\n"
              "TAR32.DLL ....Version. 1.00\n"
              "UNZIP32.DLL ....Version. 1.00\n"
              "UNRAR32.DLL ....Version. 1.00\n"
              "UnGCA32.DLL ....なし\n");
    // Archivers shown as absent are a normal result and leave no warning.
    EXPECT_EQ(got.err, "");
    Result extra = runCli(dir, {"archivers", "x"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_NE(extra.err.find("archivers は引数を取りません"), std::string::npos) << extra.err;
}

// The shared objects the runs of howa-cli loaded, as the dynamic loader
// reports them (LD_DEBUG=files, one report per process).
std::string objectsLoadedBy(const test::TempDir& dir, const std::function<void()>& runs) {
    // The loader appends a dot and the process id to this name, so each run writes its own file,
    // such as ".ld.1234".
    const std::string reports = dir.file(".ld");
    ::setenv("LD_DEBUG", "files", 1);
    ::setenv("LD_DEBUG_OUTPUT", reports.c_str(), 1);
    // The variables are set only around these runs. This process is not affected itself, since the
    // loader reads them when a program starts.
    runs();
    ::unsetenv("LD_DEBUG");
    ::unsetenv("LD_DEBUG_OUTPUT");
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".ld.", 0) == 0) {
            all += test::readFile(e.path().string());
            // Removed so that a second call on the same folder does not mix in the reports of the
            // first.
            std::filesystem::remove(e.path());
        }
    return all;
}

// gzip packs and unpacks with zlib alone: its runs load no libarchive nor
// libgcab, and work where the module holding them is missing, which then
// leaves those archivers absent; CAB still loads that module.
TEST(Cli, GzipRunsWithoutTheArchivesModuleThatOtherKindsLoad) {
    const std::string data = randomBytes(300000, 11);
    {
        test::TempDir dir, out;
        const std::string doc = dir.write("p.doc", data);
        const std::string loaded = objectsLoadedBy(dir, [&] {
            // An ASSERT in here leaves only the lambda. The test goes on and the comparison after
            // it then fails too.
            ASSERT_EQ(runCli(dir, {"convert", "--quiet", "--format", "gz", doc}).status, 0);
            Result back = runCli(dir, {"restore", "--quiet", "--dest", out.path(), dir.file("p_E.txt")});
            ASSERT_EQ(back.status, 0) << back.err;
        });
        EXPECT_TRUE(test::readFile(out.file("p.doc")) == data);
        // This also proves that reports were collected: with an empty text the absence checks
        // below would pass for nothing.
        EXPECT_NE(loaded.find("libhowa_builtin.so"), std::string::npos);
        EXPECT_EQ(loaded.find("libhowa_archives.so"), std::string::npos);
        EXPECT_EQ(loaded.find("libarchive"), std::string::npos);
        EXPECT_EQ(loaded.find("libgcab"), std::string::npos);
        // A leftover converted file would raise the overwrite question, which is declined without
        // a terminal. The restored file goes too, so that the next comparison can only succeed on
        // what the CAB run wrote.
        std::filesystem::remove(dir.file("p_E.txt"));
        std::filesystem::remove(out.file("p.doc"));
        const std::string cab = objectsLoadedBy(dir, [&] {
            ASSERT_EQ(runCli(dir, {"convert", "--quiet", "--format", "cab", doc}).status, 0);
            ASSERT_EQ(runCli(dir, {"restore", "--quiet", "--dest", out.path(), dir.file("p_E.txt")}).status, 0);
        });
        EXPECT_TRUE(test::readFile(out.file("p.doc")) == data);
        EXPECT_NE(cab.find("libhowa_archives.so"), std::string::npos);
    }

    // The programs as installed, less libhowa_archives.so.
    test::TempDir tree, dir, out;
    // Taken before HOWA_BIN_DIR is changed: it is the source of the copies and the value put back
    // afterwards.
    const std::filesystem::path bin = std::filesystem::path(cliPath()).parent_path();
    std::filesystem::create_directories(tree.file("bin"));
    std::filesystem::create_directories(tree.file("lib/howa"));
    std::filesystem::copy_file(bin / "howa-cli", tree.file("bin/howa-cli"));
    // The libraries keep their place relative to the program, ../lib/howa as seen from bin.
    for (const char* lib : {"libhowa_engine.so", "libhowa_builtin.so"})
        std::filesystem::copy_file(bin / "../lib/howa" / lib, tree.file(std::string("lib/howa/") + lib));
    ::setenv("HOWA_BIN_DIR", tree.file("bin").c_str(), 1);
    const std::string doc = dir.write("p.doc", data);
    // The four runs only collect results here. Checking waits until HOWA_BIN_DIR is back, because
    // a failing ASSERT returns at once and would leave later tests running the reduced tree.
    Result probe = runCli(dir, {"archivers"});
    Result packed = runCli(dir, {"convert", "--quiet", "--format", "gz", doc});
    Result back = runCli(dir, {"restore", "--quiet", "--dest", out.path(), dir.file("p_E.txt")});
    Result cab = runCli(dir, {"convert", "--quiet", "--format", "cab", "--dest", out.path(), doc});
    ::setenv("HOWA_BIN_DIR", bin.string().c_str(), 1);
    EXPECT_EQ(probe.out,
              "UNLHA32.DLL ....なし\n"
              "CAB32.DLL ....なし\n"
              "TAR32.DLL ....Version. 1.00\n"
              "UNZIP32.DLL ....なし\n"
              "UNRAR32.DLL ....なし\n"
              "UnGCA32.DLL ....なし\n");
    ASSERT_EQ(packed.status, 0) << packed.err;
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(test::readFile(out.file("p.doc")) == data);
    EXPECT_EQ(cab.status, 1);
    EXPECT_NE(cab.err.find("圧縮形式が選択されていません。"), std::string::npos) << cab.err;
    // Holds just the file restored from gzip: the refused CAB conversion, sent to the same folder,
    // left nothing behind.
    EXPECT_EQ(out.names(), std::vector<std::string>{"p.doc"});
}

TEST(Cli, QuestionsWithoutTerminalAreDeclinedUnlessYes) {
    test::TempDir dir;
    std::string plain = dir.write("p.doc", "plain");
    // A file at the output's name is what makes the program ask.
    dir.write("p_E.txt", "older");
    Result no = runCli(dir, {"convert", "--quiet", plain});
    EXPECT_EQ(no.status, 1);
    EXPECT_NE(no.err.find("上書きしますか？"), std::string::npos);
    // Declining leaves the older file untouched.
    EXPECT_EQ(test::readFile(dir.file("p_E.txt")), "older");

    Result yes = runCli(dir, {"convert", "--quiet", "--yes", "--delete", plain});
    EXPECT_EQ(yes.status, 0) << yes.err;
    // With --yes the question is skipped, the old output is replaced and --delete then leaves it
    // as the only file.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p_E.txt"});
}

TEST(Cli, InterruptStopsWithoutPartialOutput) {
    test::TempDir dir;
    std::string big = dir.file("big.bin");
    {
        int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
        // The file is only given a length, so creating it is quick. Each zero byte converts to one
        // SP and a two-byte IDSP, 3 bytes, hence three times 256 MiB. A failed open is caught here
        // too, as ftruncate then fails on -1.
        ASSERT_EQ(::ftruncate(fd, 256 << 20), 0);  // zeros: 768 MiB of blank text, about a second
        ::close(fd);
    }
    // The delay has to fall while the conversion is writing: late enough for the program to be
    // running, well before its end.
    Result r = runCli(dir, {"convert", "--mode", "normal", "--quiet", big}, 150);
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(r.err.find("中止されました。"), std::string::npos);
    // The unfinished output is gone and the source is still there.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big.bin"});
}

// What a user meets at the edges: something that is no plain file, a file
// of 0 bytes, a link left at the output's name, an archive kept after a
// failed extraction, no command at all. Each gets its own message and exit
// status, never an unexpected error or another case's message.
TEST(Cli, MessagesAndExitCodesAtTheEdges) {
    struct Case {
        const char* what;
        // Prepares the folder and returns the arguments, which may name files it has just made.
        std::function<std::vector<std::string>(test::TempDir&)> setUp;  // the arguments
        int status;
        const char* shown;      // on stderr
        const char* notShown;   // nor this (when given)
        std::function<void(test::TempDir&, const Result&)> check;  // what is left
    };
    // Opening a FIFO for reading normally blocks until a writer appears, so the program has to
    // refuse it by its type; otherwise the run would hang.
    auto fifo = [](test::TempDir& d) {
        const std::string path = d.file("pipe.doc");
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    };
    // symlink_status looks at the link itself. exists() follows it and would call a dangling link
    // missing.
    auto isLinkTo = [](const std::string& path, const std::string& target) {
        std::error_code ec;
        return std::filesystem::is_symlink(std::filesystem::symlink_status(path)) &&
               std::filesystem::read_symlink(path, ec).string() == target;
    };
    const Case cases[] = {
        {"no command", [](test::TempDir&) { return std::vector<std::string>{}; }, 2, "使い方:", nullptr,
         [](test::TempDir&, const Result& r) { EXPECT_EQ(r.out, ""); }},
        {"convert a FIFO", [&](test::TempDir& d) { return std::vector<std::string>{"convert", "--quiet", fifo(d)}; },
         1, "通常のファイルではないため処理できません。", "0バイト", nullptr},
        {"restore a FIFO", [&](test::TempDir& d) { return std::vector<std::string>{"restore", "--quiet", fifo(d)}; },
         1, "通常のファイルではないため処理できません。", "0バイト", nullptr},
        {"convert a device", [](test::TempDir&) { return std::vector<std::string>{"convert", "--quiet", "/dev/null"}; },
         1, "通常のファイルではないため処理できません。", "0バイト", nullptr},
        {"info on an empty file",
         [](test::TempDir& d) { return std::vector<std::string>{"info", d.write("empty.txt", "")}; }, 1,
         "0バイトのため", "予期せぬエラー", nullptr},
        {"info on a /proc file", [](test::TempDir&) { return std::vector<std::string>{"info", "/proc/self/status"}; },
         1, "0バイトのため", "予期せぬエラー", nullptr},
        // A dangling link at the output's name is a name taken: asked about
        // (declined without a terminal), never followed.
        {"a dangling link at the converted name, declined",
         [](test::TempDir& d) {
             std::filesystem::create_symlink(d.file("target"), d.file("p_E.txt"));
             return std::vector<std::string>{"convert", "--quiet", d.write("p.doc", "plain")};
         },
         1, "上書きしますか？", "途中で作られた",
         [&](test::TempDir& d, const Result&) {
             EXPECT_TRUE(isLinkTo(d.file("p_E.txt"), d.file("target")));
             // Writing through the link would have created this file.
             EXPECT_FALSE(std::filesystem::exists(d.file("target")));
         }},
        {"a dangling link at the converted name, replaced",
         [](test::TempDir& d) {
             std::filesystem::create_symlink(d.file("target"), d.file("p_E.txt"));
             return std::vector<std::string>{"convert", "--quiet", "--yes", d.write("p.doc", "plain")};
         },
         0, "変換終了", "途中で作られた",
         [](test::TempDir& d, const Result&) {
             EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(d.file("p_E.txt"))));
             EXPECT_FALSE(std::filesystem::exists(d.file("target")));
         }},
        // Restoring replaces what is at the name; a link goes, its target is not made.
        {"a dangling link at the restored name",
         [](test::TempDir& d) {
             const std::string plain = d.write("p.doc", "plain");
             // --delete frees the name p.doc, so that the link can be put there next.
             EXPECT_EQ(runCli(d, {"convert", "--quiet", "--mode", "normal", "--delete", plain}).status, 0);
             std::filesystem::create_symlink(d.file("target"), plain);
             return std::vector<std::string>{"restore", "--quiet", d.file("p_E.txt")};
         },
         0, "復元終了", "途中で作られた",
         [](test::TempDir& d, const Result&) {
             // A regular file with the restored content now stands where the link was.
             EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(d.file("p.doc"))));
             EXPECT_EQ(test::readFile(d.file("p.doc")), "plain");
             EXPECT_FALSE(std::filesystem::exists(d.file("target")));
         }},
        // The extraction fails (a folder holds the restored name): the
        // archive stays beside the converted file, and the details say so.
        {"an archive kept after a failed extraction",
         [](test::TempDir& d) {
             const std::string doc = d.write("x.doc", randomBytes(5000, 3));
             EXPECT_EQ(runCli(d, {"convert", "--quiet", "--format", "cab", "--delete", doc}).status, 0);
             // The folder takes the name the extraction needs, so unpacking x.cab cannot put x.doc
             // there, even with --yes.
             std::filesystem::create_directory(doc);
             return std::vector<std::string>{"restore", "--quiet", "--yes", d.file("x_E.txt")};
         },
         1, "解凍中にエラーが発生しました。", nullptr,
         [](test::TempDir& d, const Result& r) {
             // The message has to give the archive's path beside the converted file, where the
             // user can find it.
             EXPECT_NE(r.err.find("howa: 詳細: " + d.file("x.cab")), std::string::npos) << r.err;
             EXPECT_TRUE(std::filesystem::exists(d.file("x.cab")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir, temp;
        // Runs before TEMP is set, so conversions done as preparation do not use the folder being
        // watched.
        const std::vector<std::string> args = c.setUp(dir);
        ::setenv("TEMP", temp.path().c_str(), 1);  // no private folder under TEMP may be named
        const Result r = runCli(dir, args);
        ::unsetenv("TEMP");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        // A null text means the row forbids nothing in particular.
        if (c.notShown) {
            EXPECT_EQ(r.err.find(c.notShown), std::string::npos) << r.err;
        }
        // temp is apart from dir, so messages may still name the user's own files.
        EXPECT_EQ(r.err.find(temp.path()), std::string::npos) << r.err;  // a path the run's folder had
        if (c.check) c.check(dir, r);
    }
}

}  // namespace
}  // namespace howa
