// The version shown to users is the project version everywhere: the man
// pages are static files, so they are checked against it here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "howa_version.h"

namespace {

// Compares the title line of each man page and the output of howa-cli --version with HOWA_VERSION,
// so a version change that misses one of them fails here. A page that cannot be opened gives an
// empty line, which fails the title check.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The argument goes into a shell command unquoted, so it has to be a plain word. If popen fails,
// the result is empty.
std::string cliOutput(const char* argument) {
    const char* dir = std::getenv("HOWA_BIN_DIR");
    const std::string command = std::string(dir ? dir : "build/bin") + "/howa-cli " + argument + " </dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buf[256];
    size_t got;
    while (p && (got = std::fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, got);
    return out;
}

TEST(Version, ManPagesNameTheProjectVersion) {
    for (const char* page : {HOWA_SOURCE_DIR "/man/howa.1", HOWA_SOURCE_DIR "/man/howa-cli.1"}) {
        SCOPED_TRACE(page);
        const std::string title = firstLine(page);
        ASSERT_EQ(title.rfind(".TH ", 0), 0u) << title;
        EXPECT_NE(title.find("\"howa " HOWA_VERSION "\""), std::string::npos) << title;
    }
}

TEST(Version, CliPrintsTheProjectVersion) {
    EXPECT_EQ(cliOutput("--version"), "howa-cli (ホワリン) Version " HOWA_VERSION "\n");
}

}  // namespace
