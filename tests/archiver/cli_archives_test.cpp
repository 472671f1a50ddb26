// howa-cli's archive commands as a user runs them: extract, compressed
// convert and restore, and the archive column of info.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

// Every case works in a TempDir of its own: an archive or document is put there, the built
// howa-cli binary runs through a shell, and the run is judged by exit status, by text found in its
// output and by the files it leaves. cli() composes and runs the shell line, and q() quotes the
// paths that go into it. No state passes between cases, so they may run in any order.
const std::string kFixtures = HOWA_FIXTURES;

struct CliRun {
    int status;
    std::string output;  // stdout and stderr
};

// The status is -1 when the shell could not be started or did not exit normally, so it can't be
// mistaken for an exit code. Without HOWA_BIN_DIR the binary is looked for under build/bin,
// relative to the working directory.
CliRun cli(const std::string& args, const std::string& tempFolder = {}) {
    const char* bin = std::getenv("HOWA_BIN_DIR");
    // Each run gets its own temporary folder where it packs.
    std::string env = tempFolder.empty() ? std::string() : "TEMP='" + tempFolder + "' ";
    // The TEMP assignment holds for this one command and leaves the test's own environment alone.
    // Input comes from /dev/null, so a question asked by the program meets end of input instead of
    // waiting on the terminal.
    std::string line = env + std::string(bin ? bin : "build/bin") + "/howa-cli " + args + " 2>&1 </dev/null";
    CliRun r{-1, {}};
    FILE* p = ::popen(line.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Single quotes keep spaces and other shell characters literal; s itself must hold no single
// quote, which would end the quoting early.
std::string q(const std::string& s) { return "'" + s + "'"; }

TEST(CliExtract, IntoAFolderNamedAfterTheArchive) {
    struct Row {
        const char* fixture;
        const char* as;      // name the archive is copied under
        const char* folder;  // the folder made beside it
    };
    // Only the last extension comes off the folder name, so report.tar.gz gives report.tar and not
    // report.
    const Row rows[] = {{"sample.tar.gz", "report.tar.gz", "report.tar"}, {"sample.lzh", "b.lzh", "b"},
                        {"sample.cab", "DATA.CAB", "DATA"}, {"packed.gz", "packed.gz", "packed"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.as);
        TempDir dir;
        fs::copy_file(kFixtures + "/" + r.fixture, dir.file(r.as));
        CliRun run = cli("extract " + q(dir.file(r.as)));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("解凍終了"), std::string::npos);
        EXPECT_TRUE(fs::exists(dir.file(std::string(r.folder) + "/hello.txt")));
    }
}

TEST(CliExtract, ChosenFolderMustExist) {
    TempDir dir;
    fs::copy_file(kFixtures + "/sample.zip", dir.file("s.zip"));
    CliRun missing = cli("extract --dest " + q(dir.file("nope")) + " " + q(dir.file("s.zip")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("解凍先に指定されたパス名が不正です。"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("nope")));

    fs::create_directory(dir.file("there"));
    // The chosen folder still gets a subfolder named after the archive: s.zip lands in there/s.
    CliRun ok = cli("extract --quiet --dest " + q(dir.file("there")) + " " + q(dir.file("s.zip")));
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(fs::exists(dir.file("there/s/sub/data.bin")));
}

TEST(CliExtract, MessagesOfArchivesThatCannotBeHandled) {
    struct Row {
        const char* name;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {"x.gca", {"UnGCA.dllが無いため書庫を操作できません。"}},
        {"x.tgz", {"このファイルは解凍できません。", "解凍中にエラーが発生しました。"}},
        {"noext", {"このファイルは解凍できません。", "解凍中にエラーが発生しました。"}},
        {"fake.lzh", {"このファイルは解凍できません。", "解凍中にエラーが発生しました。"}},
        {"evil.tar", {"書庫に解凍先の外へ書き込むファイルが含まれているため解凍できません。"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        // Only evil.tar is a real archive; the other names carry plain text, so their extension
        // alone decides which message comes.
        if (std::string(r.name) == "evil.tar") fs::copy_file(kFixtures + "/evil_dotdot.tar", dir.file(r.name));
        else dir.write(r.name, "not an archive at all");
        CliRun run = cli("extract " + q(dir.file(r.name)));
        EXPECT_EQ(run.status, 1);
        size_t at = 0;
        for (const std::string& m : r.messages) {
            // Each search starts where the last message was found, which makes the order of the
            // messages part of the test.
            at = run.output.find(m, at);
            EXPECT_NE(at, std::string::npos) << m << "\n" << run.output;
        }
        EXPECT_EQ(run.output.find("解凍終了"), std::string::npos);
        // The archive is alone in its folder afterwards: a failed extraction leaves no destination
        // folder.
        EXPECT_EQ(dir.names(), std::vector<std::string>{r.name});
    }
}

TEST(CliCompressed, EachFormatRoundTripsAndInfoNamesTheArchiveKind) {
    const std::pair<const char*, const char*> rows[] = {{"cab", "CAB"}, {"lzh", "LZH"}, {"gz", "gzip"}};
    for (const auto& [format, kind] : rows) {
        SCOPED_TRACE(format);
        TempDir dir, temp;
        std::string original;
        for (int i = 0; i < 5000; ++i) original += "行 " + std::to_string(i % 97) + "\n";
        std::string input = dir.write("report.doc", original);
        CliRun conv = cli("convert --yes --quiet --mode compressed --format " + std::string(format) + " " + q(input),
                          temp.path());
        ASSERT_EQ(conv.status, 0) << conv.output;
        CliRun info = cli("info " + q(dir.file("report_E.txt")));
        // The tabs and the newline pin whole columns at the end of the line, as in "\tcab\tCAB\n".
        EXPECT_NE(info.output.find(std::string("\t") + format + "\t" + kind + "\n"), std::string::npos) << info.output;
        fs::create_directory(dir.file("back"));
        // Restoring into another folder keeps the input apart, so the comparison below reads a
        // file that only the restore can have made.
        CliRun rest = cli("restore --yes --quiet --dest " + q(dir.file("back")) + " " + q(dir.file("report_E.txt")),
                          temp.path());
        ASSERT_EQ(rest.status, 0) << rest.output;
        EXPECT_EQ(readFile(dir.file("back/report.doc")), original);
        EXPECT_TRUE(temp.names().empty());
    }
    TempDir plain;
    std::string input = plain.write("n.txt", "abc");
    ASSERT_EQ(cli("convert --yes --quiet --mode normal " + q(input)).status, 0);
    // A conversion without an archive shows the original extension and a dash for the kind.
    EXPECT_NE(cli("info " + q(plain.file("n_E.txt"))).output.find("\ttxt\t-\n"), std::string::npos);
}

}  // namespace
}  // namespace howa::test
