// Member names in code page 932 (as Windows' archivers write them) and in
// UTF-8, both ways, for every archive kind.
#include <gtest/gtest.h>

#include <filesystem>

#include "archiver/bridge.h"
#include "archiver/builtin/builtin_archiver.h"
#include "archiver/builtin/member_name.h"
#include "archiver/manage_cmp_melt.h"
#include "archiver/melt_archive.h"
#include "engine/blank_format.h"
#include "engine/conversion.h"
#include "engine/cp932.h"
#include "engine/encoder.h"
#include "engine/errors.h"
#include "support/compressed_options.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "melt_helpers.h"
#include "tool_run.h"
#include "windows_archives.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

std::string sj(const std::string& utf8) { return cp932::fromUtf8(utf8).value(); }

// Every file below root with its content, as "path=content".
std::vector<std::string> filesBelow(const std::string& root) {
    std::vector<std::string> out;
    if (!fs::exists(fs::path(root))) return out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(root)))
        if (e.is_regular_file())
            out.push_back(e.path().lexically_relative(fs::path(root)).string() + "=" + readFile(e.path().string()));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MemberNames, StoredBytesToNames) {
    const struct {
        const char* what;
        std::string stored;
        std::optional<std::string> name;
    } rows[] = {
        {"ASCII", "report.doc", "report.doc"},
        {"code page 932", sj("報告書.doc"), "報告書.doc"},
        {"second bytes 0x5C", sj("表ソ能十.txt"), "表ソ能十.txt"},
        {"0x5C after a lead read as a separator", "\x95/\x83/\x94/\x8F/.txt", "表ソ能十.txt"},
        {"a real backslash stays", sj("表だよ\\漢字.txt"), "表だよ\\漢字.txt"},
        {"half-width katakana", sj("ｱｲｳ.txt"), "ｱｲｳ.txt"},
        {"UTF-8 that is also valid code page 932", "報告書.doc", "報告書.doc"},
        {"UTF-8 Latin", "über.txt", "über.txt"},
        {"UTF-8 outside code page 932", "a 😀.txt", "a 😀.txt"},
        {"a lone lead byte", "a\x81", std::nullopt},
        {"bytes that are neither", "\x80\xFF.txt", std::nullopt},
        {"UTF-8 surrogate is no UTF-8", "\xED\xA0\x80", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(builtin::memberNameText(r.stored), r.name) << r.what;
}

TEST(MemberNames, NamesToStoredBytesReadBackTheSame) {
    const struct {
        const char* name;
        std::string bytes;
        bool utf8;
    } rows[] = {
        {"report.doc", "report.doc", false},
        {"報告書.doc", sj("報告書.doc"), false},
        {"表ソ能十.txt", sj("表ソ能十.txt"), false},
        {"über.txt", "über.txt", true},
        {"a 😀.txt", "a 😀.txt", true},
        // Its code page 932 bytes are the UTF-8 of 写真.jpg: any reader would take them so.
        {"蜀咏悄.jpg", "蜀咏悄.jpg", true},
    };
    for (const auto& r : rows) {
        builtin::StoredName s = builtin::storedMemberName(r.name);
        EXPECT_EQ(s.bytes, r.bytes) << r.name;
        EXPECT_EQ(s.utf8, r.utf8) << r.name;
        EXPECT_EQ(builtin::memberNameText(s.bytes), r.name) << r.name;
    }
}

struct WindowsArchive {
    const char* file;
    std::string bytes;
    std::vector<std::string> extracted;
};

std::vector<WindowsArchive> windowsArchives() {
    using namespace windows;
    const std::vector<std::string> both = {"報告書.doc=report", "表だよ/漢字.txt=kanji"};  // sorted
    return {
        {"cp932.cab", cab({{sj("表だよ\\漢字.txt"), "kanji"}, {sj("報告書.doc"), "report"}}), both},
        {"utf8-marked.cab", cab({{"表だよ\\漢字.txt", "kanji"}, {"報告書.doc", "report"}}, true), both},
        // A cabinet marks UTF-8 names: an unmarked one is code page 932 even
        // where its bytes are UTF-8 too (ﾃｽ is "ý" read so).
        {"halfwidth.cab", cab({{sj("ﾃｽ.txt"), "test"}}), {"ﾃｽ.txt=test"}},
        {"utf8-marked-latin.cab", cab({{"ý.txt", "y"}}, true), {"ý.txt=y"}},
        // libgcab marks every name that is not ASCII, whatever its bytes.
        {"marked-cp932.cab", cab({{sj("報告書.doc"), "report"}}, true), {"報告書.doc=report"}},
        {"level0.lzh", lzhLevel0({{sj("表だよ\\漢字.txt"), "kanji"}, {sj("ソフト能十.txt"), "soft"}}),
         {"ソフト能十.txt=soft", "表だよ/漢字.txt=kanji"}},
        {"level2.lzh", lzhLevel2({{sj("表だよ") + "\xFF", sj("漢字.txt"), "kanji"}, {"", sj("報告書.doc"), "report"}}),
         both},
        {"cp932.tar", tar({{sj("表だよ/漢字.txt"), "kanji"}, {sj("報告書.doc"), "report"}}), both},
        {"utf8.tar", tar({{"表だよ/漢字.txt", "kanji"}, {"報告書.doc", "report"}}), both},
        {"cp932.tar.gz", gzip(sj("x.tar"), tar({{sj("表だよ/漢字.txt"), "kanji"}, {sj("報告書.doc"), "report"}})),
         both},
        {"cp932.gz", gzip(sj("表ソ.txt"), "table"), {"表ソ.txt=table"}},
        {"utf8.gz", gzip("報告書.doc", "report"), {"報告書.doc=report"}},
        {"cp932.zip", zip({{sj("表だよ/漢字.txt"), "kanji"}, {sj("報告書.doc"), "report"}}), both},
        // The zip command on Linux stores UTF-8 names with no marking at all
        // (these bytes are valid code page 932 too).
        {"utf8-unmarked.zip", zip({{"表だよ/漢字.txt", "kanji"}, {"報告書.doc", "report"}}), both},
        {"cp932.rar", rar4({{sj("表だよ\\漢字.txt"), "kanji"}, {sj("報告書.doc"), "report"}}), both},
    };
}

TEST(WindowsArchives, ExtractUnderTheirProperNames) {
    for (const WindowsArchive& a : windowsArchives()) {
        TempDir dir;
        ASSERT_EQ(melt(dir.write(a.file, a.bytes), dir.file("out")), 0) << a.file;
        EXPECT_EQ(filesBelow(dir.file("out")), a.extracted) << a.file;
    }
}

// A table of names longer than one reading of it: every name still matches
// libarchive's reading of the same entry (a byte lost or doubled where a
// reading ends would refuse the cabinet or misname its files).
TEST(WindowsArchives, CabinetsWithLongTablesKeepEveryName) {
    std::vector<windows::Member> members;
    std::vector<std::string> expected;
    for (int i = 0; i < 700; ++i) {
        const std::string name = "表だよ-" + std::to_string(i) + std::string(static_cast<size_t>(i % 23), 'x') + ".txt";
        members.push_back({sj("報告書\\" + name), std::to_string(i)});
        expected.push_back("報告書/" + name + "=" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    TempDir dir;
    ASSERT_EQ(melt(dir.write("long.cab", windows::cab(members)), dir.file("out")), 0);
    EXPECT_EQ(filesBelow(dir.file("out")), expected);
}

TEST(WindowsArchives, UndecodableNamesAreRefusedWithNothingWritten) {
    TempDir dir;
    std::string archive = dir.write("bad.cab", windows::cab({{"ok.txt", "a"}, {"\x80\xFF.txt", "b"}}));
    EXPECT_EQ(melt(archive, dir.file("out")), errExtract);
    EXPECT_FALSE(fs::exists(fs::path(dir.file("out"))));
}

// A compressed converted file made on Windows holds such an archive; it
// restores under the names inside.
TEST(WindowsArchives, CompressedConvertedFilesRestoreUnderTheirNames) {
    for (const WindowsArchive& a : windowsArchives()) {
        const std::string ext = fs::path(a.file).extension().string().substr(1);
        if (ext != "cab" && ext != "lzh" && ext != "gz") continue;  // what compressed conversion stores
        SCOPED_TRACE(a.file);
        TempDir dir, temp;
        ScriptedSurface ui;
        std::string archive = temp.write(std::string("report.") + ext, a.bytes);
        EncodeBlankText(ui, archive, dir.folder(), "report_E.txt", false, std::string(kMarkerCompressed));
        fs::remove(fs::path(archive));
        fs::create_directory(fs::path(dir.file("back")));
        ArchiverBridge bridge(dllStates());
        CompressedOptions options;
        EngineContext ctx{ui, bridge, options, temp.folder()};
        RestoreFile(ctx, dir.file("report_E.txt"), dir.file("back"), false, false, ckCompressed);
        EXPECT_EQ(filesBelow(dir.file("back")), a.extracted);
    }
}

int32_t pack(const std::string& kind, const std::string& archive, const std::string& folder, const std::string& file) {
    if (kind == "cab") return flngCmpCab(*builtin::makeCab32(), 0, archive, folder, file);
    if (kind == "lzh") return flngCmpLzh(*builtin::makeUnlha32(), 0, archive, folder, file);
    return flngCmpGz(*builtin::makeTar32(), 0, archive, folder, file);
}

// The CAB attribute of the first member (0x80: the name is UTF-8).
int cabAttribute(const std::string& cab) {
    const size_t at = static_cast<unsigned char>(cab[16]) | static_cast<unsigned char>(cab[17]) << 8;
    return static_cast<unsigned char>(cab[at + 14]);
}

TEST(OurArchives, StoreNamesAsWindowsReadsThemAndToolsStillReadThem) {
    const struct {
        const char* name;
        std::string stored;  // the name's bytes in the archive
        bool utf8;
    } rows[] = {
        {"報告書.doc", sj("報告書.doc"), false},
        {"表ソ能十.txt", sj("表ソ能十.txt"), false},
        {"über 😀.txt", "über 😀.txt", true},
    };
    for (const auto& r : rows) {
        for (const std::string kind : {"cab", "lzh", "gz"}) {
            SCOPED_TRACE(std::string(r.name) + " in " + kind);
            TempDir dir;
            fs::create_directory(fs::path(dir.file("src")));
            dir.write(std::string("src/") + r.name, "content");
            const std::string archive = dir.file("a." + kind);
            ASSERT_EQ(pack(kind, archive, dir.file("src"), r.name), 0);
            const std::string bytes = readFile(archive);
            EXPECT_NE(bytes.find(r.stored + '\0'), std::string::npos);
            if (kind == "cab") {
                EXPECT_EQ(cabAttribute(bytes) & 0x80, r.utf8 ? 0x80 : 0);
            }

            ASSERT_EQ(melt(archive, dir.file("ours")), 0);
            EXPECT_EQ(filesBelow(dir.file("ours")), std::vector<std::string>{std::string(r.name) + "=content"});

            // The independent readers: names as stored (code page 932 named so
            // for cabextract, which takes unmarked names as Latin-1 otherwise).
            const std::string tool = kind == "cab"   ? "cabextract -q -e CP932 ../a.cab"
                                     : kind == "lzh" ? "lhasa x ../a.lzh"
                                                     : "cp ../a.gz p.gz && gzip -dN p.gz";
            const std::string expected = kind == "cab" ? r.name : r.stored;
            fs::create_directory(fs::path(dir.file("tool")));
            ASSERT_TRUE(runIn(dir.file("tool"), tool));
            EXPECT_EQ(readFile(dir.file("tool/" + expected)), "content");
            // 7-Zip on Linux reads the data; it splits code page 932 names at
            // every 0x5C byte, so only the content is compared.
            fs::create_directory(fs::path(dir.file("7z")));
            ASSERT_TRUE(runIn(dir.file("7z"), sevenZip() + " x -y ../a." + kind));
            std::vector<std::string> by7z = filesBelow(dir.file("7z"));
            ASSERT_EQ(by7z.size(), 1u);
            EXPECT_EQ(by7z[0].substr(by7z[0].size() - 8), "=content");
        }
    }
}

}  // namespace
}  // namespace howa::test
