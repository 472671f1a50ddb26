// The nine archiver calls build their command lines character for character
// and hand them over once, with the buffer size of their operation.
#include <gtest/gtest.h>

#include <functional>

#include "archiver/manage_cmp_melt.h"
#include "fake_archiver.h"

namespace howa::test {
namespace {

// Each row holds one call with fixed arguments and the exact line it must produce. The table test
// runs the row against a FakeArchiver, which records the line and buffer size it is handed and
// gives back a preset answer, so nothing is packed or extracted. A second test checks
// fstrQuotePath alone. In the table, packing rows quote a path only when it holds a space or
// comma, while extraction rows quote both paths in every case.
struct LineCase {
    const char* what;
    std::function<int32_t(Archiver&)> call;
    // Decides the separator put after a folder: a backslash for Windows, a slash for Posix. It
    // must be set on the fake before the call.
    PathStyle style;
    std::string expected;
    // Packing rows expect kCmpBufferSize and extraction rows kMeltBufferSize.
    uint32_t bufferSize;
};

const LineCase kCases[] = {
    {"CAB packing, folder with a space", [](Archiver& a) { return flngCmpCab(a, 7, "C:\\TEMP\\report.cab", "C:\\My Docs", "report.txt"); },
     PathStyle::Windows, "-a -o -i C:\\TEMP\\report.cab \"C:\\My Docs\\\" report.txt ", kCmpBufferSize},
    {"LZH packing, comma in the archive path", [](Archiver& a) { return flngCmpLzh(a, 7, "C:\\a,b\\x.lzh", "C:\\Docs", "x.doc"); },
     PathStyle::Windows, "u -a1 -r2 -x1 -l1 -jp1 -o2 -n \"C:\\a,b\\x.lzh\" C:\\Docs\\ x.doc ", kCmpBufferSize},
    {"gzip packing, drive root keeps one backslash", [](Archiver& a) { return flngCmpGz(a, 7, "C:\\TEMP\\r.gz", "C:\\", "r doc.txt"); },
     PathStyle::Windows, "-c -z9 --display-dialog=0 C:\\TEMP\\r.gz C:\\ \"r doc.txt\" ", kCmpBufferSize},
    {"Program Files folder: backslash inside the quotes", [](Archiver& a) { return flngCmpCab(a, 7, "C:\\T\\a.cab", "C:\\Program Files", "a.exe"); },
     PathStyle::Windows, "-a -o -i C:\\T\\a.cab \"C:\\Program Files\\\" a.exe ", kCmpBufferSize},
    {"trailing spaces of a folder are cut", [](Archiver& a) { return flngCmpCab(a, 7, "C:\\T\\a.cab", "C:\\Out  ", "a.txt"); },
     PathStyle::Windows, "-a -o -i C:\\T\\a.cab C:\\Out\\ a.txt ", kCmpBufferSize},
    {"LZH extraction without dialog", [](Archiver& a) { return flngMeltLzh(a, 7, "C:\\TEMP\\data.lzh", "C:\\Out", false); },
     PathStyle::Windows, "x -a1 -n \"C:\\TEMP\\data.lzh\" \"C:\\Out\\\" *.*", kMeltBufferSize},
    {"LZH extraction with dialog", [](Archiver& a) { return flngMeltLzh(a, 7, "C:\\a\\b.lzh", "C:\\a\\b", true); },
     PathStyle::Windows, "x -a1 \"C:\\a\\b.lzh\" \"C:\\a\\b\\\" *.*", kMeltBufferSize},
    {"GCA extraction ends after the destination", [](Archiver& a) { return flngMeltGca(a, 7, "C:\\TEMP\\data.gca", "C:\\Out"); },
     PathStyle::Windows, "e \"C:\\TEMP\\data.gca\" \"C:\\Out\\\"", kMeltBufferSize},
    {"CAB extraction without dialog", [](Archiver& a) { return flngMeltCab(a, 7, "C:\\a.cab", "C:\\o", false); },
     PathStyle::Windows, "-x -o -i \"C:\\a.cab\" \"C:\\o\\\" *.*", kMeltBufferSize},
    {"CAB extraction with dialog", [](Archiver& a) { return flngMeltCab(a, 7, "C:\\a.cab", "C:\\o", true); },
     PathStyle::Windows, "-x -o \"C:\\a.cab\" \"C:\\o\\\" *.*", kMeltBufferSize},
    {"TAR extraction without dialog", [](Archiver& a) { return flngMeltTar(a, 7, "C:\\r.tar.gz", "C:\\r.tar", false); },
     PathStyle::Windows, "-x --display-dialog=0 \"C:\\r.tar.gz\" \"C:\\r.tar\\\" *.*", kMeltBufferSize},
    {"TAR extraction with dialog", [](Archiver& a) { return flngMeltTar(a, 7, "C:\\r.tar", "C:\\o\\", true); },
     PathStyle::Windows, "-x \"C:\\r.tar\" \"C:\\o\\\" *.*", kMeltBufferSize},
    {"ZIP extraction quotes paths without spaces", [](Archiver& a) { return flngMeltZip(a, 7, "C:\\a.zip", "C:\\o"); },
     PathStyle::Windows, "-x -o \"C:\\a.zip\" \"C:\\o\\\" *.*", kMeltBufferSize},
    {"RAR extraction", [](Archiver& a) { return flngMeltRar(a, 7, "C:\\a.rar", "C:\\o"); },
     PathStyle::Windows, "-x -o \"C:\\a.rar\" \"C:\\o\\\" *.*", kMeltBufferSize},
    {"native paths for a built-in archiver", [](Archiver& a) { return flngCmpCab(a, 7, "/tmp/r.cab", "/home/my docs", "r.txt"); },
     PathStyle::Posix, "-a -o -i /tmp/r.cab \"/home/my docs/\" r.txt ", kCmpBufferSize},
    {"native extraction folder", [](Archiver& a) { return flngMeltLzh(a, 7, "/tmp/d.lzh", "/out", false); },
     PathStyle::Posix, "x -a1 -n \"/tmp/d.lzh\" \"/out/\" *.*", kMeltBufferSize},
};

TEST(CommandLines, AreBuiltExactlyAndPassedOnceWithTheResult) {
    for (const LineCase& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeArchiver fake;
        fake.style = c.style;
        // A value other than 0 or 1 shows up a wrapper that turns the answer into mere success or
        // failure.
        fake.commandAnswer = 42;
        EXPECT_EQ(c.call(fake), 42);  // the answer comes back unchanged
        // This has to stop the test on failure, because the lines below index the first element,
        // which an empty vector does not have.
        ASSERT_EQ(fake.commandLines.size(), 1u);
        EXPECT_EQ(fake.commandLines[0], c.expected);
        EXPECT_EQ(fake.bufferSizes[0], c.bufferSize);
        EXPECT_TRUE(fake.checkedPaths.empty());
    }
}

TEST(CommandLines, QuotingRuleQuotesOnlyCommasAndSpaces) {
    // The closing backslash of a quoted folder is not doubled, a tab is no reason to quote, and an
    // empty path stays empty instead of becoming a pair of quotes.
    const std::pair<const char*, const char*> rows[] = {
        {"C:\\TEMP\\report.cab", "C:\\TEMP\\report.cab"},
        {"C:\\My Docs\\", "\"C:\\My Docs\\\""},
        {"a,b", "\"a,b\""},
        {"tab\there", "tab\there"},
        {"", ""},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(fstrQuotePath(in), out) << in;
}

}  // namespace
}  // namespace howa::test
