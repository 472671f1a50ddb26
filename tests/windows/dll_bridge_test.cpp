// The archiver bridge over the real DLL seam: the probe, the nine command
// lines as the DLLs receive them, compressed conversion and restoration end
// to end, and extraction errors, all through the fake archiver DLL.
#include <gtest/gtest.h>

#include "archiver/bridge.h"
#include "archiver/dll_archiver.h"
#include "archiver/manage_cmp_melt.h"
#include "archiver/melt_archive.h"
#include "archiver/probe.h"
#include "engine/conversion.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "engine/head.h"
#include "fake_dlls.h"
#include "support/scripted_surface.h"

namespace howa {
namespace {

using test::errorOf;

// Turns an expected line, written here in UTF-8, into the code page 932 bytes that the fake logs;
// the text must have such a form.
std::string sjis(const std::string& utf8) { return cp932::fromUtf8(utf8).value(); }

// Covers three ways a DLL can be unusable or odd in one probe: no file, a file without entries,
// and UNRAR32 answering version 0, which yields the text asking for Unrar.dll. Only the two DLLs
// with entries leave a line in the log; TAR32 is found but cannot be asked.
TEST(DllProbe, AbsentEntrylessAndUnrarWithoutUnrarDll) {
    test::FakeDlls fake("partial");  // CAB32, UNRAR32, entry-less TAR32
    // The number is shown with two decimals: 120 becomes 1.20.
    fake.set("VERSION", "Cab", "120");
    fake.set("VERSION", "Unrar", "0");
    DllStateTexts s = GetDllVer(dllArchivers());
    EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....なし");
    EXPECT_EQ(s.gstrVerCab, "CAB32.DLL ....Version. 1.20");
    EXPECT_EQ(s.gstrVerTar, "TAR32.DLL ....なし");
    EXPECT_EQ(s.gstrVerUnzip, "UNZIP32.DLL ....なし");
    EXPECT_EQ(s.gstrVerUngca, "UnGCA32.DLL ....なし");
    EXPECT_EQ(s.gstrVerUnrar, "UNRAR32.DLL ..Unrar.dllが必要");
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"Cab\tGetVersion", "Unrar\tGetVersion"}));
}

// Missing and present-but-unusable stay apart: a library of the other
// architecture (64-bit beside this 32-bit program, or the reverse) and one
// without the family's entries count as absent, each with its reason; a
// library that is simply not there has none.
TEST(DllProbe, UnusableLibrariesAreAbsentWithTheirReason) {
    {
        test::FakeDlls fake("other_arch");  // only CAB32.DLL, built for the other machine
        // The set is kept in a variable because the load states and problems read below belong to
        // the same archiver objects that the probe used.
        ArchiverSet set = dllArchivers();
        DllStateTexts s = GetDllVer(set);
        EXPECT_EQ(s.gstrVerCab, "CAB32.DLL ....なし");
        EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....なし");
        // The set holds its members by a more general type; a cast to a reference throws
        // std::bad_cast if the member is not a DllArchiver, which fails the test.
        auto& cab = dynamic_cast<DllArchiver&>(*set.cab);
        EXPECT_EQ(cab.load(), DllArchiver::Load::Unusable);
        EXPECT_EQ(dynamic_cast<DllArchiver&>(*set.unlha).load(), DllArchiver::Load::Missing);
        // Four-byte pointers mean this test is a 32-bit program, so the foreign library is the x64
        // one; in a 64-bit build it is the x86 one.
        const std::string other = sizeof(void*) == 4 ? "64ビット (x64)" : "32ビット (x86)";
        const std::vector<std::string> problems = archiverLoadProblems(set);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], fake.folder() + "\\CAB32.DLL: " + other + "のライブラリです。このプログラム (" +
                                   ownMachine() + ") が読み込めるのは" + ownMachine() + "のライブラリだけです。");
        EXPECT_EQ(peMachineOf(fake.folder() + "\\CAB32.DLL"), other);
        // A library built for the other machine cannot run in this process, so not even a version
        // query may show up in the log.
        EXPECT_TRUE(fake.calls().empty());
    }
    {
        test::FakeDlls fake("partial");  // CAB32, UNRAR32, entry-less TAR32
        ArchiverSet set = dllArchivers();
        GetDllVer(set);
        EXPECT_EQ(dynamic_cast<DllArchiver&>(*set.cab).load(), DllArchiver::Load::Loaded);
        EXPECT_EQ(dynamic_cast<DllArchiver&>(*set.unzip).load(), DllArchiver::Load::Missing);
        // TAR32 is the only entry although other DLLs are absent too: a missing file gives no
        // problem line, and the first entry point not found is named as the reason.
        EXPECT_EQ(archiverLoadProblems(set),
                  (std::vector<std::string>{fake.folder() + "\\TAR32.DLL: TarGetVersion がありません。"}));
    }
    {
        test::FakeDlls fake("partial");
        // A damaged file of that name, found first: the system's own reason.
        const std::string damaged = fake.dir.makeFolder("damaged");
        fake.dir.write("damaged\\UNZIP32.DLL", "MZ but nothing after it");
        // Prepended after FakeDlls has set PATH, so the damaged folder is searched before the
        // partial set.
        test::setEnvironment("PATH", damaged + ";" + environmentText("PATH"));
        ArchiverSet set = dllArchivers();
        EXPECT_EQ(GetDllVer(set).gstrVerUnzip, "UNZIP32.DLL ....なし");
        const std::vector<std::string> problems = archiverLoadProblems(set);
        ASSERT_EQ(problems.size(), 2u);  // TAR32 without entries, then UNZIP32
        // rfind from position 0 tests for a prefix. The error number and the wording after it come
        // from the system, so they are left out of the comparison.
        EXPECT_EQ(problems[1].rfind(damaged + "\\UNZIP32.DLL: 読み込めません (エラー ", 0), 0u) << problems[1];
    }
}

// The expected log fixes the order of the questions: Unlha, Cab, Tar, UnZip, UnGCA, Unrar. The
// versions show the formatting at its edges: 5 is padded to 0.05, the default 100 gives 1.00, and
// 1050 is cut to 10.5.
TEST(DllProbe, EveryDllPresentAskedInOrder) {
    test::FakeDlls fake("full");
    fake.set("VERSION", "UnZip", "0");     // only UNRAR32 reads 0 as unusable
    fake.set("VERSION", "UnGCA", "1050");  // four characters: 10.5
    fake.set("VERSION", "Tar", "5");
    DllStateTexts s = GetDllVer(dllArchivers());
    EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerTar, "TAR32.DLL ....Version. 0.05");
    EXPECT_EQ(s.gstrVerUnzip, "UNZIP32.DLL ....Version. 0.00");
    EXPECT_EQ(s.gstrVerUngca, "UnGCA32.DLL ....Version. 10.5");
    EXPECT_EQ(s.gstrVerUnrar, "UNRAR32.DLL ....Version. 1.00");
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"Unlha\tGetVersion", "Cab\tGetVersion", "Tar\tGetVersion",
                                                      "UnZip\tGetVersion", "UnGCA\tGetVersion", "Unrar\tGetVersion"}));
}

// Byte for byte what each DLL receives: spaces, quotes, the added backslash,
// code page 932 names, the buffer size.
TEST(DllCommandLines, AsTheDllsReceiveThem) {
    test::FakeDlls fake("full");
    // With a result forced for each family, the fake logs the command and returns before touching
    // any file, so the made-up paths in the rows need not exist.
    fake.set("RESULT", "Unlha", "0");
    fake.set("RESULT", "Cab", "0");
    fake.set("RESULT", "Tar", "0");
    fake.set("RESULT", "UnZip", "0");
    fake.set("RESULT", "Unrar", "0");
    fake.set("RESULT", "UnGCA", "0");
    ArchiverSet a = dllArchivers();
    const std::string tmp = "C:\\TEMP\\報告書.cab", docs = "C:\\My Docs", name = "報告書.doc";
    const std::string out = "D:\\出力", arc = "C:\\TEMP\\データ.lzh";
    const struct {
        std::function<int32_t()> call;
        std::string line;
    } rows[] = {
        {[&] { return flngCmpCab(*a.cab, 7, tmp, docs, name); },
         "Cab\tCommand\t7\t1024\t-a -o -i C:\\TEMP\\報告書.cab \"C:\\My Docs\\\" 報告書.doc "},
        {[&] { return flngCmpLzh(*a.unlha, 7, "C:\\a,b.lzh", "C:\\", "x y.txt"); },
         "Unlha\tCommand\t7\t1024\tu -a1 -r2 -x1 -l1 -jp1 -o2 -n \"C:\\a,b.lzh\" C:\\ \"x y.txt\" "},
        {[&] { return flngCmpGz(*a.tar, 7, "C:\\t\\r.gz", "C:\\Program Files   ", "r"); },
         "Tar\tCommand\t7\t1024\t-c -z9 --display-dialog=0 C:\\t\\r.gz \"C:\\Program Files\\\" r "},
        {[&] { return flngMeltLzh(*a.unlha, 7, arc, out, false); },
         "Unlha\tCommand\t7\t64000\tx -a1 -n \"C:\\TEMP\\データ.lzh\" \"D:\\出力\\\" *.*"},
        {[&] { return flngMeltCab(*a.cab, 7, "C:\\a.cab", "C:\\", true); },
         "Cab\tCommand\t7\t64000\t-x -o \"C:\\a.cab\" \"C:\\\" *.*"},
        {[&] { return flngMeltTar(*a.tar, 7, "C:\\a.tar", out, false); },
         "Tar\tCommand\t7\t64000\t-x --display-dialog=0 \"C:\\a.tar\" \"D:\\出力\\\" *.*"},
        {[&] { return flngMeltZip(*a.unzip, 7, "C:\\a.zip", out); },
         "UnZip\tCommand\t7\t64000\t-x -o \"C:\\a.zip\" \"D:\\出力\\\" *.*"},
        {[&] { return flngMeltRar(*a.unrar, 7, "C:\\a.rar", out); },
         "Unrar\tCommand\t7\t64000\t-x -o \"C:\\a.rar\" \"D:\\出力\\\" *.*"},
        {[&] { return flngMeltGca(*a.ungca, 7, "C:\\TEMP\\data.gca", "C:\\Out"); },
         "UnGCA\tCommand\t7\t64000\te \"C:\\TEMP\\data.gca\" \"C:\\Out\\\""},
        // Forward slashes, as a toolkit may give them, never reach a DLL.
        {[&] { return flngCmpCab(*a.cab, 7, "C:/TEMP/r.cab", "C:/My Docs/", "r.doc"); },
         "Cab\tCommand\t7\t1024\t-a -o -i C:\\TEMP\\r.cab \"C:\\My Docs\\\" r.doc "},
        {[&] { return flngMeltZip(*a.unzip, 7, "C:/a.zip", "D:/出力"); },
         "UnZip\tCommand\t7\t64000\t-x -o \"C:\\a.zip\" \"D:\\出力\\\" *.*"},
    };
    std::vector<std::string> expected;
    for (const auto& r : rows) {
        EXPECT_EQ(r.call(), 0) << r.line;
        expected.push_back(sjis(r.line));
    }
    // Comparing the whole log also proves the order and the absence of extra calls; flngCmpLzh,
    // for one, does not switch the cursor mode itself.
    EXPECT_EQ(fake.calls(), expected);
}

// Fixes the value of pTypeOfDec and lets a test pick the compression kind through cmp; whatever
// else ConversionOptions offers keeps its inherited behaviour.
struct Options : ConversionOptions {
    int32_t cmp = 0;
    int32_t pTypeOfDec() const override { return 1; }
    int32_t pTypeOfCmp() const override { return cmp; }
};

// Packing, encoding, decoding and unpacking through the DLLs, for each
// compression kind, with a Japanese name in a folder with a space.
TEST(DllConversion, CompressedConversionAndRestorationEndToEnd) {
    test::FakeDlls fake("full");
    std::string temp = fake.dir.makeFolder("一時");
    std::string docs = fake.dir.makeFolder("My 文書");
    // Length 4 is explicit because of the leading zero byte; with the 5000 letters the content is
    // 5004 bytes, mixing binary data with a long repetitive run.
    std::string bytes = std::string("\x00\x81\x40\xFF", 4) + std::string(5000, 'q');
    const struct {
        int32_t cmp;
        const char* family;
        const char* ext;
    } rows[] = {{kCmpCab, "Cab", "cab"}, {kCmpLzh, "Unlha", "lzh"}, {kCmpGz, "Tar", "gz"}};
    for (const auto& r : rows) {
        std::string input = docs + "\\報告 書.doc";
        // Written anew in each round, since the conversion deletes its input. The temporary stream
        // closes at the end of this statement, so the data is on disk before ConvertFile reads it.
        std::ofstream(fsPath(input), std::ios::binary) << bytes;
        test::ScriptedSurface ui;
        DllStateTexts states = GetDllVer(dllArchivers());
        // The states come from probing one set while the bridge gets a second one; both find the
        // same fakes, as PATH does not change in between.
        ArchiverBridge bridge(states, dllArchivers(), 0);
        Options options;
        options.cmp = r.cmp;
        EngineContext ctx{ui, bridge, options, temp + "\\"};
        ConvertFile(ctx, input, "same", true, false);
        std::string converted = docs + "\\報告 書_E.txt";
        clsManageHowaHead head;
        head.pstrSetFileName(converted);
        // The header of the converted file must name the archive type, because the restoration has
        // to choose the matching DLL from it.
        EXPECT_EQ(head.fudtJudHowaFile(), ConvertedKind::ckCompressed) << r.ext;
        EXPECT_EQ(head.fstrGetExtension(), r.ext);
        EXPECT_EQ(lookupPath(input), Lookup::Missing) << r.ext;  // deleted after success
        // The intermediate archive lives in the temporary folder, so an empty folder shows it was
        // removed; the same is checked after the restoration.
        EXPECT_TRUE(std::filesystem::is_empty(fsPath(temp))) << r.ext;

        RestoreFile(ctx, converted, "same", true, false, ConvertedKind::ckCompressed);
        EXPECT_EQ(test::readFile(input), bytes) << r.ext;
        EXPECT_EQ(lookupPath(converted), Lookup::Missing) << r.ext;
        EXPECT_TRUE(std::filesystem::is_empty(fsPath(temp))) << r.ext;
        deleteFile(input);
    }
    // Each LZH packing was preceded by the cursor switch.
    std::vector<std::string> calls = fake.calls();
    // The first Unlha command is the packing one, as conversion runs before restoration. Stepping
    // back one line is valid because the probe's GetVersion lines are logged before any command.
    auto lzh = std::find_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("Unlha\tCommand", 0) == 0; });
    ASSERT_NE(lzh, calls.end());
    EXPECT_EQ(*(lzh - 1), "Unlha\tSetCursorMode\t0");
}

// Packing a file whose path has no code page 932 form stops before any DLL
// command and leaves nothing behind.
TEST(DllConversion, PathWithoutCodePage932FormIsRefusedBeforePacking) {
    test::FakeDlls fake("full");
    std::string temp = fake.dir.makeFolder("temp");
    // The emoji in the folder name has no code page 932 form, so the input path cannot be put into
    // a command line even though a.doc itself could.
    std::string docs = fake.dir.makeFolder("\xF0\x9F\x98\x80");
    std::string input = docs + "\\a.doc";
    std::ofstream(fsPath(input), std::ios::binary) << "data";
    test::ScriptedSurface ui;
    DllStateTexts states = GetDllVer(dllArchivers());
    ArchiverBridge bridge(states, dllArchivers(), 0);
    Options options;
    options.cmp = kCmpCab;
    EngineContext ctx{ui, bridge, options, temp + "\\"};
    EXPECT_EQ(errorOf([&] { ConvertFile(ctx, input, "same", true, false); }), errUnsafeArchivePath);
    // The log is not empty here, as the probe has asked for versions, so only Command lines are
    // ruled out.
    for (const std::string& c : fake.calls()) EXPECT_EQ(c.find("\tCommand\t"), std::string::npos) << c;
    EXPECT_EQ(test::readFile(input), "data");
    EXPECT_TRUE(std::filesystem::is_empty(fsPath(temp)));
    EXPECT_EQ(lookupPath(docs + "\\a_E.txt"), Lookup::Missing);
}

TEST(DllExtraction, Errors) {
    test::FakeDlls fake("partial");  // CAB32 and UNRAR32 only
    std::string dest = fake.dir.makeFolder("out");
    // A container in the fake's own format: the opening mark, the name x.txt, the size 1, then the
    // single byte x.
    std::string cab = fake.dir.write("a.cab", "HOWAFAKE1\nx.txt\n1\nx");
    std::string zip = fake.dir.write("a.zip", "PK");
    DllStateTexts states = GetDllVer(dllArchivers());
    ArchiverSet set = dllArchivers();
    // Only the first and last rows reach the command. A non-zero result such as 32778 becomes
    // errExtract; a check answer of 0 gives the same error but also a message and no command; the
    // zip needs UNZIP32, which this set lacks; and the emoji folder is refused while the line is
    // being prepared.
    const struct {
        const char* name;
        std::string archive, folder;
        const char* result;  // forced answer of the CAB32 command, "" for none
        const char* check;   // forced check answer
        int32_t error;
        bool cannotMessage;
        bool commandCalled;
    } rows[] = {
        {"fails", cab, dest, "32778", "", errExtract, false, true},
        {"refused by its check", cab, dest, "", "0", errExtract, true, false},
        {"absent dll", zip, dest, "", "", errNoUnzip32, false, false},
        {"no cp932 form", cab, dest + "\\\xF0\x9F\x98\x80", "", "", errUnsafeArchivePath, false, false},
        {"extracts", cab, dest, "", "", 0, false, true},
    };
    for (const auto& r : rows) {
        // Both answers are set again in every row, so a value forced for one row cannot carry over
        // into the next.
        fake.set("RESULT", "Cab", r.result);
        fake.set("CHECK", "Cab", r.check);
        // The log only grows, so its length before the call marks where this row's own lines
        // begin.
        size_t before = fake.calls().size();
        test::ScriptedSurface ui;
        EXPECT_EQ(errorOf([&] { MeltArchive(ui, states, set, 0, r.archive, r.folder, false); }), r.error) << r.name;
        EXPECT_EQ(ui.texts(), r.cannotMessage ? std::vector<std::string>{"このファイルは解凍できません。"}
                                               : std::vector<std::string>{})
            << r.name;
        std::vector<std::string> calls = fake.calls();
        bool called = std::any_of(calls.begin() + static_cast<long>(before), calls.end(),
                                  [](const std::string& c) { return c.find("\tCommand\t") != std::string::npos; });
        EXPECT_EQ(called, r.commandCalled) << r.name;
    }
    // Must come from the last row: in the first, the forced result makes the fake return before it
    // unpacks anything.
    EXPECT_EQ(test::readFile(dest + "\\x.txt"), "x");
}

}  // namespace
}  // namespace howa
