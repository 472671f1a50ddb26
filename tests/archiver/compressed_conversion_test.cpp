// Compressed conversion and restoration through the real bridge: every kind
// restores byte for byte under the original name, the automatic choice
// follows CAB, LZH, TAR, and no temporary archive stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "archiver/bridge.h"
#include "archiver/builtin/command_args.h"
#include "engine/conversion.h"
#include "engine/errors.h"
#include "engine/head.h"
#include "engine/naming.h"
#include "fake_archiver.h"
#include "support/compressed_options.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

using Options = CompressedOptions;

// Documents are converted and restored in the test's own process, with a ScriptedSurface
// collecting captions and messages. A Fixture supplies the input and two separate folders;
// convert() writes the converted file beside the input, and restore() reads that same file, so it
// has to come second. What varies between tests is the bridge: the state texts it is given, or the
// archivers behind it. Results are read from the converted file's head, from the folders and from
// the error raised.
std::string content() {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(11);
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "line " + std::to_string(gen() % 500) + " 空白\r\n";
    // The cast keeps the low eight bits, so zero bytes and invalid text occur too; a path that
    // treated the data as text would damage it.
    for (int i = 0; i < 30000; ++i) s += static_cast<char>(gen());
    return s;
}

// The input's name holds a space, so the archiver command lines have to quote it. Temporary
// archives go to temp, apart from work, which lets the tests check each folder for leftovers
// separately.
struct Fixture {
    TempDir work, temp;
    std::string input;
    std::string original = content();
    Fixture() {
        fs::create_directory(work.file("docs"));
        input = work.write("docs/my report.doc", original);
    }
    std::string converted() const { return work.file("docs/my report_E.txt"); }
};

void convert(Fixture& f, ArchiverPort& archivers, int32_t cmp, ScriptedSurface& ui) {
    Options options(cmp);
    EngineContext ctx{ui, archivers, options, f.temp.folder()};
    ConvertFile(ctx, f.input, kSameFolder, false, false);
}

// The options say kCmpAuto whatever the file was packed with, so the archive kind has to come from
// the converted file. Pass shown to read the messages afterwards; otherwise they go to a surface
// dropped on return.
void restore(Fixture& f, ArchiverPort& archivers, const std::string& dest, ScriptedSurface* shown = nullptr) {
    ScriptedSurface own;
    ScriptedSurface& ui = shown ? *shown : own;
    Options options(kCmpAuto);
    EngineContext ctx{ui, archivers, options, f.temp.folder()};
    RestoreFile(ctx, f.converted(), dest, false, false, ckCompressed);
}

TEST(CompressedConversion, EveryKindRestoresByteExactUnderItsName) {
    struct Row {
        int32_t code;
        const char* extension;
        const char* caption;
    };
    // The gzip row expects the caption that names TAR, since TAR32.DLL's state also governs gz in
    // the automatic choice below.
    const Row rows[] = {{kCmpCab, "cab", "CABで圧縮中・・・"}, {kCmpLzh, "lzh", "LZHで圧縮中・・・"}, {kCmpGz, "gz", "TARで圧縮中・・・"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.extension);
        Fixture f;
        ArchiverBridge bridge(dllStates());
        ScriptedSurface ui;
        convert(f, bridge, r.code, ui);
        EXPECT_EQ(ui.captions, (std::vector<std::string>{r.caption, "変換開始"}));
        clsManageHowaHead head;
        head.pstrSetFileName(f.converted());
        EXPECT_EQ(head.fudtJudHowaFile(), ckCompressed);
        EXPECT_EQ(head.fstrGetExtension(), r.extension);
        EXPECT_TRUE(f.temp.names().empty());  // the temporary archive went

        fs::create_directory(f.work.file("back"));
        restore(f, bridge, f.work.file("back"));
        EXPECT_EQ(f.work.names(), (std::vector<std::string>{"back", "docs"}));
        EXPECT_EQ(readFile(f.work.file("back/my report.doc")), f.original);
        // Exactly one entry in the folder means the unpacked archive was not left beside the
        // document.
        EXPECT_EQ(std::distance(fs::directory_iterator(f.work.file("back")), fs::directory_iterator()), 1);
        EXPECT_TRUE(f.temp.names().empty());
    }
}

TEST(CompressedConversion, AutomaticChoiceFollowsCabLzhTar) {
    struct Row {
        bool cab, lzh, tar;
        const char* extension;  // "" for a standard conversion
    };
    // The first available of the three wins: with CAB absent and the others present the result is
    // lzh. With none, the document is converted as it is and the head keeps its own extension,
    // doc.
    const Row rows[] = {{true, true, true, "cab"},   {false, true, true, "lzh"}, {false, false, true, "gz"},
                        {true, false, false, "cab"}, {false, true, false, "lzh"}, {false, false, false, "doc"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.extension);
        Fixture f;
        DllStateTexts states = dllStates();
        // Only the state text changes here; no archiver is swapped, so the choice has to follow
        // the texts.
        if (!r.cab) states.gstrVerCab = absentText("CAB32.DLL");
        if (!r.lzh) states.gstrVerUnlha = absentText("UNLHA32.DLL");
        if (!r.tar) states.gstrVerTar = absentText("TAR32.DLL");
        ArchiverBridge bridge(states);
        ScriptedSurface ui;
        convert(f, bridge, kCmpAuto, ui);
        clsManageHowaHead head;
        head.pstrSetFileName(f.converted());
        EXPECT_EQ(head.fstrGetExtension(), r.extension);
        bool standard = std::string(r.extension) == "doc";
        EXPECT_EQ(head.fudtJudHowaFile(), standard ? ckNormal : ckCompressed);
        if (standard) EXPECT_EQ(ui.captions, std::vector<std::string>{"Normal変換の開始"});
        else EXPECT_EQ(ui.captions.back(), "変換開始");
    }
}

// Packs like the built-in LZH archiver, but would merge into an archive left
// behind by an earlier file, as a "u" command does.
class MergingLzh : public FakeArchiver {
public:
    bool sawOldArchive = false;
    // The base call records the line, and its answer is dropped in favour of the real archiver's.
    // The existence check must come before the real call, which creates the archive itself. The
    // first path on a packing line is the archive.
    int32_t Command(intptr_t hwnd, const std::string& line, char* buf, uint32_t size) override {
        FakeArchiver::Command(hwnd, line, buf, size);
        builtin::CommandArgs args;
        builtin::parseCommandArgs(line, args);
        sawOldArchive = fs::exists(args.paths.at(0));
        return real->Command(hwnd, line, buf, size);
    }
    std::shared_ptr<Archiver> real = programArchivers().unlha;
};

TEST(CompressedConversion, ALeftoverTemporaryArchiveIsGoneBeforePacking) {
    Fixture f;
    // The name must be the one packing will use, my report.doc with its extension changed to lzh,
    // or the leftover would never be in the way.
    f.temp.write("my report.lzh", "an older archive of another file");
    auto lzh = std::make_shared<MergingLzh>();
    // The line is also run by the real built-in archiver and its path checked on disk, so it must
    // carry native paths.
    lzh->style = PathStyle::Posix;
    ArchiverSet set = programArchivers();
    set.unlha = lzh;
    ArchiverBridge bridge(dllStates(), set);
    ScriptedSurface ui;
    convert(f, bridge, kCmpLzh, ui);
    EXPECT_FALSE(lzh->sawOldArchive);
    fs::create_directory(f.work.file("back"));
    restore(f, bridge, f.work.file("back"));
    EXPECT_EQ(readFile(f.work.file("back/my report.doc")), f.original);
}

TEST(CompressedConversion, FailedPackingRaisesCompressErrorAndKeepsTheInput) {
    Fixture f;
    FakeSet fakes;
    // Any answer but 0 from the archiver counts as a failed packing; the fake reports 1 and makes
    // no archive.
    fakes.cab->commandAnswer = 1;
    DllStateTexts states = GetDllVer(fakes.set());
    ArchiverBridge bridge(states, fakes.set());
    ScriptedSurface ui;
    try {
        convert(f, bridge, kCmpCab, ui);
        FAIL() << "no error";
    } catch (const HowaError& e) {
        EXPECT_EQ(e.number(), errCompress);
    }
    // names() lists the top level only, so the converted file, which would lie inside docs, is
    // checked separately below.
    EXPECT_EQ(f.work.names(), std::vector<std::string>{"docs"});
    EXPECT_EQ(readFile(f.input), f.original);
    EXPECT_FALSE(fs::exists(f.converted()));
}

TEST(CompressedConversion, RestoringWithTheArchiverGoneKeepsTheDecodedArchiveBesideTheConvertedFile) {
    Fixture f;
    ArchiverBridge full(dllStates());
    ScriptedSurface ui;
    convert(f, full, kCmpLzh, ui);
    DllStateTexts states = dllStates();
    states.gstrVerUnlha = absentText("UNLHA32.DLL");
    ArchiverBridge without(states);
    ScriptedSurface told;
    try {
        restore(f, without, kSameFolder, &told);
        FAIL() << "no error";
    } catch (const HowaError& e) {
        EXPECT_EQ(e.number(), errNoUnlha32);
    }
    EXPECT_TRUE(f.temp.names().empty());
    EXPECT_TRUE(fs::exists(f.converted()));
    // Kept under its own name, never over a file, and the user is told where.
    const std::string kept = f.work.file("docs/my report.lzh");
    // Stops the test here if the archive is absent; the check on messages does the same before
    // back() is called on them.
    ASSERT_TRUE(fs::exists(kept));
    ASSERT_FALSE(told.messages.empty());
    EXPECT_NE(told.messages.back().text.find(kept), std::string::npos);
    // The first restore left my report.lzh behind, and this file takes the next name, so the
    // second restore has to move on to (3).
    f.work.write("docs/my report (2).lzh", "the user's own");
    try {
        // The error number was checked above; this run is only about where the archive goes.
        restore(f, without, kSameFolder);
    } catch (const HowaError&) {
    }
    EXPECT_EQ(readFile(f.work.file("docs/my report (2).lzh")), "the user's own");
    EXPECT_TRUE(fs::exists(f.work.file("docs/my report (3).lzh")));
}

}  // namespace
}  // namespace howa::test
