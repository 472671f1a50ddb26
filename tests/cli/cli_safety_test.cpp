// howa-cli on a shared machine: signals, inputs that are no files, paths
// through symbolic links, what a script reads on stdout and stderr, and
// several runs at once sharing one TEMP.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/temp_dir.h"

extern char** environ;

namespace howa {
namespace {

namespace fs = std::filesystem;
using test::readFile;

std::string cliPath() {
    const char* dir = std::getenv("HOWA_BIN_DIR");
    return std::string(dir ? dir : "build/bin") + "/howa-cli";
}

struct Result {
    int status = -1;  // exit status, 128 + signal when killed
    std::string out, err;
};

// One howa-cli process: stdin from /dev/null, stdout and stderr to files of
// its own, TEMP as given.
class Process {
public:
    Process(const test::TempDir& logs, const std::vector<std::string>& args, const std::string& temp,
            const std::string& stdoutPath = {}) {
        static int serial = 0;
        const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++serial);
        ownOut_ = stdoutPath.empty();
        outPath_ = ownOut_ ? logs.file(".out-" + tag) : stdoutPath;
        errPath_ = logs.file(".err-" + tag);
        std::vector<std::string> all{cliPath()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TEMP=", 5) != 0) envText.emplace_back(*e);
        if (!temp.empty()) envText.push_back("TEMP=" + temp);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    void signal(int sig) const { ::kill(pid_, sig); }
    // Waits at most the limit; a process still running then is killed (a
    // hang shows as status 128 + SIGKILL).
    Result wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        Result r;
        if (pid_ < 0) return r;
        int st = 0;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (::waitpid(pid_, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        if (ownOut_) {
            r.out = readFile(outPath_);
            ::unlink(outPath_.c_str());
        }
        r.err = readFile(errPath_);
        ::unlink(errPath_.c_str());
        return r;
    }

private:
    pid_t pid_ = -1;
    bool ownOut_ = true;  // stdout goes to a file of ours, read and removed
    std::string outPath_, errPath_;
};

Result runCli(const test::TempDir& logs, const std::vector<std::string>& args, const std::string& temp = {}) {
    return Process(logs, args, temp).wait();
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every entry of the folder, hidden ones included.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool anyPartial(const std::string& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().rfind(".howa-part-", 0) == 0) return true;
    return false;
}

// SIGTERM and SIGHUP stop the run as a confirmed stop: no partial output in
// the output folder, the private temporary folder gone, the input kept.
TEST(CliSignals, TerminationIsAConfirmedStopThatLeavesNothing) {
    const struct Row {
        int sig;
        int status;
        const char* mode;
        bool partialInTemp;  // where to wait for the run to be busy
        bool twice;          // a second signal ends the process at once
    } rows[] = {
        {SIGTERM, 143, "normal", false, false},
        {SIGHUP, 129, "normal", false, false},
        {SIGTERM, 143, "compressed", true, false},
        {SIGHUP, 129, "compressed", true, false},
        {SIGTERM, 143, "compressed", true, true},
        {SIGTERM, 143, "normal", false, true},
    };
    test::TempDir big;
    // Large enough for the run to be caught busy; random, so packing takes a while.
    std::string original(24 << 20, '\0');
    {
        std::ifstream random("/dev/urandom", std::ios::binary);
        random.read(original.data(), static_cast<std::streamsize>(original.size()));
    }
    const std::string input = big.write("big.bin", original);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + " " + std::to_string(r.sig) + (r.twice ? " twice" : ""));
        test::TempDir out, temp;
        Process p(out, {"convert", "--mode", r.mode, "--format", "gz", "--quiet", "--dest", out.path(), input},
                  temp.path());
        // Busy once a partial file exists where it writes.
        const std::string watched = r.partialInTemp ? temp.path() : out.path();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool busy = false;
        while (!busy && std::chrono::steady_clock::now() < until) {
            std::error_code ec;
            for (const auto& e : fs::recursive_directory_iterator(watched, ec))
                if (e.path().filename().string().rfind(".howa-part-", 0) == 0) busy = true;
            if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(busy);
        p.signal(r.sig);
        if (r.twice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            p.signal(r.sig);
        }
        Result res = p.wait();
        EXPECT_EQ(res.status, r.status) << res.err;
        EXPECT_TRUE(entries(temp.path()).empty());
        std::vector<std::string> left = entries(out.path());
        EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"big_E.txt"}) << left.size();
        EXPECT_FALSE(anyPartial(out.path()));
        EXPECT_EQ(fs::file_size(input), original.size());
    }
}

// A FIFO or a device given as a file is refused before it is opened for
// reading (which would wait for a writer forever).
TEST(CliInputs, ThingsThatAreNoFilesAreRefusedWithoutWaiting) {
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.lzh");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct Row {
        std::vector<std::string> args;
    } rows[] = {
        {{"info", fifo}},
        {{"extract", fifo}},
        {{"convert", "--yes", fifo}},
        {{"restore", "--yes", fifo}},
        {{"info", "/dev/zero"}},
        {{"extract", "/dev/zero"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args[0] + " " + r.args.back());
        Result res = Process(dir, r.args, dir.path()).wait(std::chrono::seconds(10));
        EXPECT_EQ(res.status, 1) << res.err;
        EXPECT_TRUE(contains(res.err, fs::path(r.args.back()).filename().string())) << res.err;
    }
}

// The path given is the file the kernel opens: sub/link/../report.doc with
// link a symbolic link is the report.doc beside link's target, and --delete
// removes that one, never sub/report.doc.
TEST(CliPaths, DotDotAfterALinkIsTheKernelsParent) {
    test::TempDir dir;
    fs::create_directories(dir.file("sub"));
    fs::create_directories(dir.file("real/inner"));
    fs::create_symlink(dir.file("real/inner"), dir.file("sub/lnk"));
    const std::string mine = dir.write("sub/report.doc", "not to be touched");
    const std::string named = dir.write("real/report.doc", randomBytes(5000, 1));
    for (const char* mode : {"normal", "compressed"}) {
        SCOPED_TRACE(mode);
        const std::string bytes = readFile(named);
        Result c = runCli(dir, {"convert", "--mode", mode, "--delete", "--quiet", dir.file("sub/lnk/../report.doc")},
                          dir.path());
        ASSERT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(readFile(mine), "not to be touched");
        EXPECT_FALSE(fs::exists(named));
        EXPECT_TRUE(fs::exists(dir.file("real/report_E.txt")));
        Result d = runCli(dir, {"restore", "--delete", "--quiet", dir.file("sub/lnk/../report_E.txt")}, dir.path());
        ASSERT_EQ(d.status, 0) << d.err;
        EXPECT_TRUE(readFile(named) == bytes);
        EXPECT_EQ(readFile(mine), "not to be touched");
    }
}

// What a script reads: each error names its file, files never reached are
// listed, and info's fields hold one line each.
TEST(CliReports, ErrorsNameTheirFilesAndUnprocessedFilesAreListed) {
    test::TempDir dir;
    const std::string a = dir.write("a.doc", "aaa");
    const std::string b = dir.write("b.doc", "bbb");
    const std::string c = dir.write("c.doc", "ccc");
    fs::create_directory(dir.file("b_E.txt"));  // b's output cannot be written
    Result r = runCli(dir, {"convert", "--mode", "normal", "--yes", "--quiet", a, b, c}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "対象ファイル: " + b)) << r.err;
    EXPECT_TRUE(contains(r.err, "未処理のファイル: " + c)) << r.err;
    EXPECT_FALSE(contains(r.err, "未処理のファイル: " + a)) << r.err;
    EXPECT_FALSE(contains(r.err, "未処理のファイル: " + b)) << r.err;

    Result m = runCli(dir, {"convert", "--mode", "normal", "--quiet", a, dir.file("missing.doc"), c}, dir.path());
    EXPECT_EQ(m.status, 1);
    EXPECT_TRUE(contains(m.err, "見つからないファイル: " + dir.file("missing.doc"))) << m.err;
    EXPECT_TRUE(contains(m.err, "未処理のファイル: " + c)) << m.err;

    Result x = runCli(dir, {"extract", dir.write("bad.lzh", "no archive")}, dir.path());
    EXPECT_EQ(x.status, 1);
    EXPECT_TRUE(contains(x.err, dir.file("bad.lzh"))) << x.err;
}

TEST(CliReports, InfoEscapesItsFieldsAndFailsWhenItCannotWrite) {
    test::TempDir dir;
    const struct Row {
        std::string name, shown;
    } rows[] = {
        {"a\tb.doc", "a\\tb"},
        {"a\nb.doc", "a\\nb"},
        {"a\rb.doc", "a\\rb"},
        {"a\\b.doc", "a\\\\b"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        const std::string input = dir.write(r.name, "x");
        ASSERT_EQ(runCli(dir, {"convert", "--mode", "normal", "--quiet", input}, dir.path()).status, 0);
        const std::string converted = input.substr(0, input.size() - 4) + "_E.txt";
        Result i = runCli(dir, {"info", converted}, dir.path());
        EXPECT_EQ(i.status, 0);
        EXPECT_EQ(i.out, dir.folder() + r.shown + "_E.txt\tckNormal\t1\tdoc\t-\n");
        fs::remove(input);
        fs::remove(converted);
    }
    const std::string plain = dir.write("plain.doc", "x");
    Result full = Process(dir, {"info", plain}, dir.path(), "/dev/full").wait();
    EXPECT_EQ(full.status, 1);
}

// Several runs at once sharing one TEMP, with the same base names: every
// file comes back byte for byte, and TEMP is left as it was.
TEST(CliConcurrency, RunsSharingOneTempNeverMixTheirFiles) {
    constexpr int kRounds = 50;
    test::TempDir dir, temp;
    const char* folders[] = {"a", "b", "c", "d"};
    for (const char* f : folders) fs::create_directory(dir.file(f));
    fs::create_directory(dir.file("shared"));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int n = 2 + round % 3;  // two to four runs at once
        std::vector<std::string> originals;
        for (int k = 0; k < n; ++k)
            originals.push_back(dir.write(std::string(folders[k]) + "/report.doc",
                                          randomBytes(2000 + static_cast<size_t>(round * 131 + k * 977) % 30000,
                                                      static_cast<unsigned>(round * 8 + k))));
        std::vector<std::string> bytes;
        for (const auto& p : originals) bytes.push_back(readFile(p));
        {
            std::vector<Process> runs;
            for (int k = 0; k < n; ++k)
                runs.emplace_back(dir, std::vector<std::string>{"convert", "--delete", "--quiet", originals[k]},
                                  temp.path());
            for (auto& p : runs) ASSERT_EQ(p.wait().status, 0);
        }
        {
            std::vector<Process> runs;
            for (int k = 0; k < n; ++k)
                runs.emplace_back(dir,
                                  std::vector<std::string>{"restore", "--delete", "--quiet",
                                                           dir.file(std::string(folders[k]) + "/report_E.txt")},
                                  temp.path());
            for (auto& p : runs) ASSERT_EQ(p.wait().status, 0);
        }
        for (int k = 0; k < n; ++k) ASSERT_TRUE(readFile(originals[k]) == bytes[k]) << folders[k];
        // Two runs onto one output name with --delete: whichever loses keeps
        // its input; every file's data exists somewhere.
        {
            std::vector<Process> runs;
            for (int k = 0; k < 2; ++k)
                runs.emplace_back(dir,
                                  std::vector<std::string>{"convert", "--delete", "--quiet", "--mode", "normal",
                                                           "--dest", dir.file("shared"), originals[k]},
                                  temp.path());
            int ok = 0;
            for (auto& p : runs) ok += p.wait().status == 0;
            EXPECT_GE(ok, 1);
            const std::string shared = dir.file("shared/report_E.txt");
            ASSERT_TRUE(fs::exists(shared));
            Result r = runCli(dir, {"restore", "--quiet", "--dest", dir.file("shared"), shared}, temp.path());
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string back = readFile(dir.file("shared/report.doc"));
            int found = 0;
            for (int k = 0; k < 2; ++k) {
                const bool kept = fs::exists(originals[k]);
                if (kept) {
                    EXPECT_TRUE(readFile(originals[k]) == bytes[k]);
                } else {
                    EXPECT_TRUE(back == bytes[k]);
                    ++found;
                }
            }
            EXPECT_EQ(found, ok);
            fs::remove(shared);
            fs::remove(dir.file("shared/report.doc"));
        }
        for (int k = 0; k < n; ++k) fs::remove(originals[k]);
        ASSERT_TRUE(entries(temp.path()).empty());
    }
}

}  // namespace
}  // namespace howa
