/*
 * Runs whole conversions and restorations through ConvertFile and RestoreFile on real files, with
 * the user interface and the archivers replaced by scripted fakes. The shared fixture builds one
 * EngineContext from those fakes; a test sets options, answers and archiver results on them first,
 * then calls the engine and inspects what is left on disk. Besides file contents, the tests check
 * captions, questions and leftovers in two folders, the user's and the engine's temporary one.
 * Failures are compared as error codes through test::errorOf.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/blank_format.h"
#include "engine/conversion.h"
#include "engine/head.h"
#include "blank_text.h"
#include "codec_files.h"
#include "support/fake_archivers.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using test::blank;

// The error_code overload makes a path that does not exist give false instead of an exception, so
// the tests can ask about files that should be gone.
bool isPlainFileAt(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(fsPath(p), ec);
}

// The defaults give the standard conversion: with dec at 0 the tests see no packing, and setting
// dec to 1 makes cmp count. The engine reads both through the virtual getters, so a test may
// change the fields between two calls.
struct Options : ConversionOptions {
    int32_t dec = 0, cmp = 7;
    int32_t pTypeOfDec() const override { return dec; }
    int32_t pTypeOfCmp() const override { return cmp; }
};

class Conversion : public ::testing::Test {
protected:
    test::TempDir dir, temp;
    test::ScriptedSurface ui;
    test::FakeArchivers archivers;
    Options options;
    // Declared after the members it is built from, since members are initialised in declaration
    // order. Tests change ui, archivers and options after this point and expect the next engine
    // call to notice. Archives go to temp, which keeps them apart from the user's files in dir.
    EngineContext ctx{ui, archivers, options, temp.folder()};

    // Uses a new head for each file, so nothing read from an earlier file can affect the answer.
    ConvertedKind kindOf(const std::string& path) {
        clsManageHowaHead head;
        head.pstrSetFileName(path);
        return head.fudtJudHowaFile();
    }
};

TEST_F(Conversion, StandardConversionAndRestoration) {
    std::string input = dir.write("report.doc", "hello");
    // "same" puts the output beside the input, under the input's base name with _E.txt. The fourth
    // argument decides whether the input is deleted afterwards; here it is false.
    ConvertFile(ctx, input, "same", false, true);
    EXPECT_EQ(ui.captions, std::vector<std::string>{"Normal変換の開始"});
    std::string converted = dir.file("report_E.txt");
    clsManageHowaHead head;
    head.pstrSetFileName(converted);
    EXPECT_EQ(head.fudtJudHowaFile(), ckNormal);
    // The converted file is named .txt, so the original extension has to come from its header.
    // Restoration needs it to turn report_E.txt back into report.doc.
    EXPECT_EQ(head.fstrGetExtension(), "doc");

    // The original report.doc was not marked for deletion in dir. A second, empty folder makes
    // sure that the file read below comes from the restoration.
    test::TempDir out;
    RestoreFile(ctx, converted, out.path(), true, true, ckNormal);
    EXPECT_EQ(ui.captions.back(), "復元開始");
    EXPECT_EQ(test::readFile(out.file("report.doc")), "hello");
    EXPECT_FALSE(isPlainFileAt(converted));  // delete input applies to restoration too
}

TEST_F(Conversion, OverwriteQuestion) {
    std::string input = dir.write("report.doc", "new");
    dir.write("report_E.txt", "old");
    ui.answers = {MsgAnswer::No};
    // Deletion of the input is requested here, yet a No must leave both the old output and the
    // input as they were. The refusal reaches the caller as errSilent.
    EXPECT_EQ(test::errorOf([&] { ConvertFile(ctx, input, "same", true, true); }), errSilent);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"同名のファイルが変換先に存在します。上書きしますか？"});
    EXPECT_EQ(test::readFile(dir.file("report_E.txt")), "old");
    EXPECT_EQ(test::readFile(input), "new");

    ui.answers = {MsgAnswer::Yes};
    ConvertFile(ctx, input, "same", true, true);
    EXPECT_EQ(kindOf(dir.file("report_E.txt")), ckNormal);
    EXPECT_FALSE(isPlainFileAt(input));
}

TEST_F(Conversion, StoppedConversionKeepsTheInput) {
    std::string input = dir.write("big.bin", test::randomBytes(300000, 1));
    // The cancel flag is raised only from the pump callback, so the input has to be long enough
    // for the conversion to pump at least once. The Yes below confirms the stop.
    ui.onPump = [](test::ScriptedSurface& s, int) { s.setCancelRequested(true); };
    ui.answers = {MsgAnswer::Yes};
    ConvertFile(ctx, input, "same", true, true);
    EXPECT_TRUE(ui.cancelRequested());
    // One name in the folder proves two things: no partial big_E.txt remains, and the input
    // survives although its deletion was requested.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big.bin"});
}

TEST_F(Conversion, CompressionKindCodes) {
    std::string input = dir.write("report.doc", "data");
    options.dec = 1;
    options.cmp = 8;
    // Code 8 is refused before an archiver is called. The input is still there for the second
    // conversion below, which uses the same path.
    EXPECT_EQ(test::errorOf([&] { ConvertFile(ctx, input, "same", false, true); }), errNoCompressKind);
    EXPECT_TRUE(archivers.compressCalls.empty());

    options.cmp = 7;  // automatic, nothing present: standard conversion
    ConvertFile(ctx, input, "same", false, true);
    EXPECT_EQ(ui.captions.back(), "Normal変換の開始");
    EXPECT_EQ(kindOf(dir.file("report_E.txt")), ckNormal);
}

// A compression kind that cannot be used is refused before the question
// about an existing output: the user is not asked for nothing.
TEST_F(Conversion, UnusableKindIsRefusedBeforeTheOverwriteQuestion) {
    std::string input = dir.write("report.doc", "data");
    dir.write("report_E.txt", "old");
    options.dec = 1;
    options.cmp = 8;
    // A Yes is ready so that a question asked too early would not go unnoticed: it would appear in
    // ui.texts() and let the old output be overwritten.
    ui.answers = {MsgAnswer::Yes};
    EXPECT_EQ(test::errorOf([&] { ConvertFile(ctx, input, "same", true, true); }), errNoCompressKind);
    EXPECT_TRUE(ui.texts().empty());
    EXPECT_EQ(test::readFile(dir.file("report_E.txt")), "old");
    EXPECT_EQ(test::readFile(input), "data");
}

TEST_F(Conversion, AutomaticChoiceOrder) {
    // Each row removes the kind chosen in the row before, which shows the order CAB, LZH, GZ. With
    // LZH and GZ present, for example, LZH must win. The GZ row has a TAR caption but an archive
    // ending in .gz.
    const struct {
        std::set<int32_t> present;
        int32_t chosen;
        const char* caption;
        const char* archive;
    } rows[] = {
        {{kCmpCab, kCmpLzh, kCmpGz}, kCmpCab, "CABで圧縮中・・・", "report.cab"},
        {{kCmpLzh, kCmpGz}, kCmpLzh, "LZHで圧縮中・・・", "report.lzh"},
        {{kCmpGz}, kCmpGz, "TARで圧縮中・・・", "report.gz"},
    };
    for (const auto& r : rows) {
        archivers.present = r.present;
        // The fakes add to these lists on each call, so they are emptied per row to keep the count
        // of one and index 0 meaningful.
        archivers.compressCalls.clear();
        ui.captions.clear();
        std::string input = dir.write("report.doc", "payload");
        EXPECT_EQ(flngCompressToTemp(ctx, input, kCmpNoneChosen), r.chosen);
        ASSERT_EQ(archivers.compressCalls.size(), 1u);
        // The archive takes the input's base name and goes to the temporary folder, while the
        // archiver receives the input as a folder and a bare file name.
        EXPECT_EQ(archivers.compressCalls[0].archive, temp.file(r.archive));
        EXPECT_EQ(archivers.compressCalls[0].folder, dir.path());
        EXPECT_EQ(archivers.compressCalls[0].file, "report.doc");
        EXPECT_EQ(ui.captions, std::vector<std::string>{r.caption});
    }
    archivers.present.clear();
    // With no archiver present the function reports kCmpNoneAvailable instead of failing. The
    // automatic choice in ConvertFile then ends in a standard conversion, as CompressionKindCodes
    // checks.
    EXPECT_EQ(flngCompressToTemp(ctx, dir.file("report.doc"), kCmpNoneChosen), kCmpNoneAvailable);
}

TEST_F(Conversion, CompressedRoundTrip) {
    archivers.present = {kCmpCab};
    options.dec = 1;
    options.cmp = kCmpCab;
    std::string input = dir.write("report.doc", "payload bytes");
    ConvertFile(ctx, input, "same", true, true);
    EXPECT_EQ(ui.captions, (std::vector<std::string>{"CABで圧縮中・・・", "変換開始"}));
    std::string converted = dir.file("report_E.txt");
    clsManageHowaHead head;
    head.pstrSetFileName(converted);
    EXPECT_EQ(head.fudtJudHowaFile(), ckCompressed);
    // The header holds the extension of the archive, not "doc", because the converted bytes are
    // those of report.cab. The original file name comes back only when the archive is unpacked.
    EXPECT_EQ(head.fstrGetExtension(), "cab");
    EXPECT_TRUE(temp.names().empty()) << "temporary archive deleted";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"report_E.txt"});

    RestoreFile(ctx, converted, "same", false, true, ckCompressed);
    // Restoration works in two steps: the text is first decoded to report.cab in the temporary
    // folder, then that archive is unpacked into the folder of the converted file. The archive
    // must be gone afterwards.
    EXPECT_EQ(archivers.meltCalls, std::vector<std::string>{temp.file("report.cab") + " -> " + dir.folder()});
    EXPECT_EQ(test::readFile(dir.file("report.doc")), "payload bytes");
    EXPECT_TRUE(temp.names().empty());
}

TEST_F(Conversion, PackingFailureAndStop) {
    archivers.present = {kCmpLzh};
    // A nonzero archiver result becomes errCompress, and the input stays even though its deletion
    // was requested.
    archivers.compressResult = 3;
    options.dec = 1;
    options.cmp = kCmpLzh;
    std::string input = dir.write("report.doc", "payload");
    EXPECT_EQ(test::errorOf([&] { ConvertFile(ctx, input, "same", true, true); }), errCompress);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"report.doc"});

    // A stopped compressed conversion deletes neither the input nor the archive.
    archivers.compressResult = 0;
    ui.onPump = [](test::ScriptedSurface& s, int) { s.setCancelRequested(true); };
    ui.answers = {MsgAnswer::Yes};
    // Replaces the short input with a longer one, so that the conversion pumps and the stop can
    // take effect after packing has succeeded.
    dir.write("report.doc", test::randomBytes(200000, 2));
    ConvertFile(ctx, input, "same", true, true);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"report.doc"});
    EXPECT_EQ(temp.names(), std::vector<std::string>{"report.lzh"});
}

TEST_F(Conversion, KindsThatCannotBeRestored) {
    // The file itself carries the normal marker. The refusals below follow from the kind passed to
    // RestoreFile, so one file serves all three calls.
    std::string f = dir.write("x_E.txt", blank("STSSTS" "T|||S|"));
    EXPECT_EQ(test::errorOf([&] { RestoreFile(ctx, f, "same", false, true, ckPassword); }), errSilent);
    EXPECT_EQ(test::errorOf([&] { RestoreFile(ctx, f, "same", false, true, ckNewer3); }), errSilent);
    // Stops the test here if a message is lacking, since the lines below index both entries.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text,
              "パスワードによる変換がされていますが、このバージョンでは復元できません。\r\n"
              "最新版の「ホワリン」を使用してください。");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.messages[1].text,
              "ホワリンによって変換されたファイルですが、このバージョンでは復元できません。\r\n"
              "最新版の「ホワリン」を使用してください。");
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::None);
    RestoreFile(ctx, f, "same", false, true, ckNotConverted);  // nothing at all
    EXPECT_EQ(dir.names(), std::vector<std::string>{"x_E.txt"});
}

TEST_F(Conversion, StoredExtensionThatNamesAPathIsRefused) {
    // Extension runs for "./x" style names: '/' 0x2F, '.' 0x2E, NUL, a control character.
    const struct {
        const char* name;
        // Holds one run of binary digits per character, S for 0 and T for 1, with | between runs.
        // TSTTTSS is 64 + 16 + 8 + 4 = 92, or 0x5C, the backslash; TSTS is 8 + 2 = 10, the line
        // feed.
        std::string extensionField;
    } rows[] = {
        {"separator", blank("TSTTTT|TTTTSSS")},          // "/x"
        {"backslash", blank("TSTTTSS|TTTTSSS")},         // "\x"
        {"dot dot", blank("TSTTTS|TSTTTS|TSTTTT|TTTTSSS")},  // "../x"
        {"nul", blank("S")},
        {"control", blank("TSTS")},                      // LF
        {"no character", blank("TSSSSSSSSSSSSSSS")},     // 0x8000
    };
    for (const auto& r : rows) {
        // The size run T says one byte and the body S| holds one record, so the extension is the
        // only reason left to refuse the file.
        std::string f = dir.write("x_E.txt", blank("SSTSTS" "T|") + r.extensionField + blank("||S|"));
        EXPECT_EQ(test::errorOf([&] { RestoreFile(ctx, f, "same", false, true, ckNormal); }), errBadStoredName)
            << r.name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"x_E.txt"}) << r.name;
    }
}

}  // namespace
}  // namespace howa
