/*
 * Checks the routines that cut paths apart and the comparison of two paths, purely on strings. The
 * path style is an argument, so Windows and POSIX rules are both tested on whatever system runs
 * the tests. Four routines share one table per style, which shows that their answers for the same
 * path fit together; fstrAddBackslash and samePath have tables of their own.
 */
#include <gtest/gtest.h>

#include "engine/paths.h"
#include "engine/same_path.h"

namespace howa {
namespace {

// One path with the answer expected from each of four routines. The extension comes without its
// dot, and noExt keeps the folder.
struct PathCase {
    const char* path;
    const char* folder;     // fstrRemoveFileSpec
    const char* name;       // fstrStripPath
    const char* noExt;      // fstrRemoveExtension
    const char* extension;  // fstrFindExtension
};

TEST(PathRoutines, WindowsPaths) {
    const PathCase rows[] = {
        {"C:\\Docs\\report.doc", "C:\\Docs", "report.doc", "C:\\Docs\\report", "doc"},
        {"C:\\report.doc", "C:\\", "report.doc", "C:\\report", "doc"},
        {"C:\\", "", "C:\\", "C:\\", ""},
        {"C:\\Docs\\archive.tar.gz", "C:\\Docs", "archive.tar.gz", "C:\\Docs\\archive.tar", "gz"},
        {"C:\\Docs\\README", "C:\\Docs", "README", "C:\\Docs\\README", ""},
        {"C:\\My.Docs\\README", "C:\\My.Docs", "README", "C:\\My.Docs\\README", ""},
        {"C:\\Docs\\file.my doc", "C:\\Docs", "file.my doc", "C:\\Docs\\file.my doc", ""},
        {"C:\\Docs\\my file.txt", "C:\\Docs", "my file.txt", "C:\\Docs\\my file", "txt"},
        {"C:\\Docs\\", "C:\\Docs", "Docs\\", "C:\\Docs\\", ""},
        {"\\\\server\\share\\a.txt", "\\\\server\\share", "a.txt", "\\\\server\\share\\a", "txt"},
        {"report.doc", "", "report.doc", "report", "doc"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(fstrRemoveFileSpec(r.path, PathStyle::Windows), r.folder) << r.path;
        EXPECT_EQ(fstrStripPath(r.path, PathStyle::Windows), r.name) << r.path;
        EXPECT_EQ(fstrRemoveExtension(r.path, PathStyle::Windows), r.noExt) << r.path;
        EXPECT_EQ(fstrFindExtension(r.path, PathStyle::Windows), r.extension) << r.path;
    }
}

TEST(PathRoutines, PosixPaths) {
    // The dot that ends a folder's name must not be taken for the file's, as in /proj.d/.env. A
    // hidden name can still have an extension after a later dot: .env.bak gives bak.
    const PathCase rows[] = {
        {"/home/u/report.doc", "/home/u", "report.doc", "/home/u/report", "doc"},
        {"/report.doc", "/", "report.doc", "/report", "doc"},
        {"/", "", "/", "/", ""},
        {"/home/u/archive.tar.gz", "/home/u", "archive.tar.gz", "/home/u/archive.tar", "gz"},
        {"/home/u.d/README", "/home/u.d", "README", "/home/u.d/README", ""},
        // A backslash is an ordinary character in a POSIX name.
        {"/home/u/a\\b.txt", "/home/u", "a\\b.txt", "/home/u/a\\b", "txt"},
        // Leading dots make a name hidden; they start no extension.
        {"/proj/.env", "/proj", ".env", "/proj/.env", ""},
        {"/proj/..env", "/proj", "..env", "/proj/..env", ""},
        {"/proj/.env.bak", "/proj", ".env.bak", "/proj/.env", "bak"},
        {"/proj.d/.env", "/proj.d", ".env", "/proj.d/.env", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(fstrRemoveFileSpec(r.path, PathStyle::Posix), r.folder) << r.path;
        EXPECT_EQ(fstrStripPath(r.path, PathStyle::Posix), r.name) << r.path;
        EXPECT_EQ(fstrRemoveExtension(r.path, PathStyle::Posix), r.noExt) << r.path;
        EXPECT_EQ(fstrFindExtension(r.path, PathStyle::Posix), r.extension) << r.path;
    }
}

TEST(PathRoutines, AddBackslashCutsOnlyTrailingSpaces) {
    const struct {
        const char* in;
        PathStyle style;
        const char* out;
    } rows[] = {
        {"D:\\Out", PathStyle::Windows, "D:\\Out\\"},
        {"D:\\Out\\   ", PathStyle::Windows, "D:\\Out\\"},
        {"C:\\", PathStyle::Windows, "C:\\"},
        {"  C:\\My Docs  ", PathStyle::Windows, "  C:\\My Docs\\"},
        {"/tmp/out", PathStyle::Posix, "/tmp/out/"},
        {"/", PathStyle::Posix, "/"},
    };
    for (const auto& r : rows) EXPECT_EQ(fstrAddBackslash(r.in, r.style), r.out) << r.in;
}


TEST(SamePath, FollowsTheFileSystemsNameComparison) {
    const struct {
        const char* a;
        const char* b;
        bool windows, posix;
    } rows[] = {
        {"/data/a.bin", "/data/a.bin", true, true},
        {"/data/a.bin", "/data/A.BIN", true, false},
        {"C:\\Docs\\Report.doc", "c:\\docs\\REPORT.DOC", true, false},
        {"C:\\Docs\\r.doc", "C:/Docs/r.doc", true, false},
        {"/x/Ａｂ.txt", "/X/ａＢ.TXT", true, false},      // full-width letters
        {"/x/Äb.txt", "/x/äb.txt", true, false},
        {"/x/ab.txt", "/x/ab.txt ", false, false},        // a trailing space is part of the name
        {"/x/表.txt", "/x/表.txt", true, true},
        {"/x/あ.txt", "/x/ア.txt", false, false},         // kana are no letter case
    };
    for (const auto& r : rows) {
        EXPECT_EQ(samePath(r.a, r.b, PathStyle::Windows), r.windows) << r.a << " / " << r.b;
        EXPECT_EQ(samePath(r.a, r.b, PathStyle::Posix), r.posix) << r.a << " / " << r.b;
    }
}

}  // namespace
}  // namespace howa
