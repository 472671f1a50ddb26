// Archive kind detection and the extraction dispatch, over fake archivers.
#include <gtest/gtest.h>

#include <filesystem>

#include "archiver/bridge.h"
#include "archiver/melt_archive.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "fake_archiver.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa::test {
namespace {

using FakePtr = std::shared_ptr<FakeArchiver> FakeSet::*;


// Only the last extension of the file name counts, in either case: r.tar.gz goes by gz, while the
// dot in the folder of /a.cab/x is ignored.
TEST(JudArchive, KindByExtensionAndCheck) {
    struct Row {
        const char* path;
        int32_t kind;
        FakePtr called;  // nullptr: no archiver is asked
    };
    const Row rows[] = {
        {"/a/x.cab", kArcCab, &FakeSet::cab},    {"/a/DATA.LZH", kArcLzh, &FakeSet::unlha},
        {"/a/r.tar.gz", kArcTar, &FakeSet::tar}, {"/a/r.tar", kArcTar, &FakeSet::tar},
        {"/a/x.Zip", kArcZip, &FakeSet::unzip},  {"/a/x.rar", kArcRar, &FakeSet::unrar},
        {"/a/x.gca", kArcGca, &FakeSet::ungca},  {"/a/x.tgz", kArcUnknown, nullptr},
        {"/a/noext", kArcUnknown, nullptr},      {"/a.cab/x", kArcUnknown, nullptr},
    };
    DllStateTexts states = GetDllVer(FakeSet().set());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        FakeSet f;
        EXPECT_EQ(flngJudArchive(states, f.set(), r.path), r.kind);
        if (r.called) {
            ASSERT_EQ((f.*r.called)->checkedPaths.size(), 1u);
            // The fake notes the number passed with the path after a bar, so this also pins that
            // the check is asked with 0.
            EXPECT_EQ((f.*r.called)->checkedPaths[0], std::string(r.path) + "|0");
        }
        // A known extension asks its own archiver and no other; there is no second try with the
        // rest.
        EXPECT_EQ(f.calls(), r.called ? 1 : 0);
    }
}

TEST(JudArchive, OnlyAnAnswerOfExactlyOneIsAnArchive) {
    DllStateTexts states = GetDllVer(FakeSet().set());
    // 2 and -1 are the telling rows: a plain test for non-zero would take both as a yes.
    for (int32_t answer : {0, 2, -1}) {
        FakeSet f;
        f.cab->checkAnswer = answer;
        EXPECT_EQ(flngJudArchive(states, f.set(), "/x.cab"), kArcUnknown) << answer;
    }
}

TEST(JudArchive, AbsentArchiverRaisesItsErrorWithoutAnyCall) {
    struct Row {
        const char* path;
        // Points to the one text the row overwrites. The other archivers stay present, so the
        // error can come only from this one.
        std::string DllStateTexts::*state;
        const char* dll;
        int32_t error;
    };
    const Row rows[] = {
        {"x.cab", &DllStateTexts::gstrVerCab, "CAB32.DLL", errNoCab32},
        {"x.lzh", &DllStateTexts::gstrVerUnlha, "UNLHA32.DLL", errNoUnlha32},
        {"x.gz", &DllStateTexts::gstrVerTar, "TAR32.DLL", errNoTar32},
        {"x.zip", &DllStateTexts::gstrVerUnzip, "UNZIP32.DLL", errNoUnzip32},
        {"x.rar", &DllStateTexts::gstrVerUnrar, "UNRAR32.DLL", errNoUnrar32},
        {"x.gca", &DllStateTexts::gstrVerUngca, "UnGCA32.DLL", errNoUngca32},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        FakeSet f;
        DllStateTexts states = GetDllVer(f.set());
        // The fake itself is still in the set. The state text alone makes the archiver count as
        // absent.
        states.*r.state = absentText(r.dll);
        ScriptedSurface ui;
        EXPECT_EQ(errorOf([&] { MeltArchive(ui, states, f.set(), 0, r.path, "/nowhere", true); }), r.error);
        EXPECT_EQ(f.calls(), 0);
        EXPECT_TRUE(ui.messages.empty());  // no "cannot be extracted" message
    }
}

TEST(JudArchive, UnrarNeedingItsLibraryIsStillAsked) {
    FakeSet f;
    DllStateTexts states = GetDllVer(f.set());
    // This text differs from the absent one: it must not raise errNoUnrar32, and the archive is
    // judged by the archiver's answer.
    states.gstrVerUnrar = kUnrarNeedsDll;
    f.unrar->checkAnswer = 0;
    EXPECT_EQ(flngJudArchive(states, f.set(), "x.rar"), kArcUnknown);
    EXPECT_EQ(f.unrar->checkedPaths.size(), 1u);
}

// An extension nobody handles and a known one whose archiver refuses the file (x.cab here) end the
// same way: one message, then the error.
TEST(MeltArchive, UnknownKindTellsTheUserThenRaisesExtractError) {
    for (const char* path : {"x.tgz", "noext", "x.cab"}) {
        SCOPED_TRACE(path);
        FakeSet f;
        f.cab->checkAnswer = 0;
        ScriptedSurface ui;
        EXPECT_EQ(errorOf([&] { MeltArchive(ui, GetDllVer(f.set()), f.set(), 0, path, "/out", true); }), errExtract);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "このファイルは解凍できません。");
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
        // The refused cabinet may be checked, but no extraction command may follow.
        EXPECT_TRUE(f.cab->commandLines.empty());
    }
}

TEST(MeltArchive, RunsTheKindsExtractionIntoACreatedFolder) {
    TempDir dir;
    FakeSet f;
    f.unlha->style = PathStyle::Posix;
    ScriptedSurface ui;
    // Neither level exists yet, so the extraction has to create the parent as well.
    std::string dest = dir.file("new/deeper");
    MeltArchive(ui, GetDllVer(f.set()), f.set(), 0, "/a/b.lzh", dest, false);
    ASSERT_EQ(f.unlha->commandLines.size(), 1u);
    // Both paths are quoted, and the destination gains a closing slash that the caller did not
    // give.
    EXPECT_EQ(f.unlha->commandLines[0], "x -a1 -n \"/a/b.lzh\" \"" + dest + "/\" *.*");
    EXPECT_TRUE(std::filesystem::is_directory(dest));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(MeltArchive, FailureAnswersBecomeErrorsAndTheMadeFolderGoes) {
    // Non-zero answers such as 1 and 0x8020 become the general extraction error.
    // kUnsafeEntryResult alone keeps an error of its own, so that the two cases can be told apart.
    const std::pair<int32_t, int32_t> rows[] = {{1, errExtract}, {0x8020, errExtract}, {kUnsafeEntryResult, errUnsafeEntry}};
    for (const auto& [answer, error] : rows) {
        TempDir dir;
        FakeSet f;
        f.unzip->commandAnswer = answer;
        ScriptedSurface ui;
        EXPECT_EQ(errorOf([&] { MeltArchive(ui, GetDllVer(f.set()), f.set(), 0, "/a/b.zip", dir.file("made"), true); }),
                  error);
        // The folder did not exist before the call, so a failed extraction has to take back the
        // one it made.
        EXPECT_FALSE(std::filesystem::exists(dir.file("made")));
    }
}

TEST(MeltArchive, PathsThatCannotCrossACommandLineAreRefusedFirst) {
    // Paths stand between quotes on the command line. A quote inside one would end it early: /out"
    // "/etc would read as two arguments. The emoji has no code page 932 bytes, so it cannot reach
    // an archiver limited to that code page.
    struct Row {
        const char* archive;
        const char* dest;
        bool cp932;
    };
    const Row rows[] = {
        {"/a/say \"hi\".lzh", "/out", false},
        {"/a/b.lzh", "/out\" \"/etc", false},
        {"/a/😀.lzh", "/out", true},
        {"/a/b.lzh", "/😀", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.archive + std::string(" ") + r.dest);
        FakeSet f;
        // Setting the limit on this fake is enough, as each row names an .lzh archive.
        f.unlha->cp932 = r.cp932;
        ScriptedSurface ui;
        EXPECT_EQ(errorOf([&] { MeltArchive(ui, GetDllVer(f.set()), f.set(), 0, r.archive, r.dest, true); }),
                  errUnsafeArchivePath);
        // Not even the check of the archive is asked, so the refusal comes before the path reaches
        // an archiver.
        EXPECT_EQ(f.calls(), 0);
    }
    // Without the code page limit the same name is fine for a built-in one.
    FakeSet f;
    // A real folder is needed from here on, because this extraction is expected to go through and
    // create its destination.
    TempDir dir;
    ScriptedSurface ui;
    MeltArchive(ui, GetDllVer(f.set()), f.set(), 0, "/a/😀.lzh", dir.file("o"), true);
    EXPECT_EQ(f.unlha->commandLines.size(), 1u);
}

TEST(BridgeCompress, SwitchesTheCursorOffForLzhAndPacksWithTheKindsLine) {
    FakeSet f;
    // Posix style keeps the slashes in the command lines compared below.
    for (auto* fake : {f.cab.get(), f.unlha.get(), f.tar.get()}) fake->style = PathStyle::Posix;
    DllStateTexts states = GetDllVer(f.set());
    ArchiverBridge bridge(states, f.set());
    ScriptedSurface ui;
    EXPECT_EQ(bridge.compress(ui, kCmpLzh, "/t/r.lzh", "/d", "r.doc"), 0);
    // Exactly one call, with false. The cabinet packer gets none, as checked further down after it
    // has run.
    EXPECT_EQ(f.unlha->cursorModes, std::vector<bool>{false});
    EXPECT_EQ(f.unlha->commandLines.at(0), "u -a1 -r2 -x1 -l1 -jp1 -o2 -n /t/r.lzh /d/ r.doc ");
    f.cab->commandAnswer = 3;
    // A packer's failure comes back as its own number. Unlike MeltArchive, compress leaves it to
    // the caller to turn that into an error.
    EXPECT_EQ(bridge.compress(ui, kCmpCab, "/t/r.cab", "/d", "r.doc"), 3);
    EXPECT_EQ(bridge.compress(ui, kCmpGz, "/t/r.gz", "/d", "r.doc"), 0);
    EXPECT_EQ(f.tar->commandLines.at(0), "-c -z9 --display-dialog=0 /t/r.gz /d/ r.doc ");
    EXPECT_TRUE(f.cab->cursorModes.empty());

    // A name that cannot be put on the command line is raised as an error instead of being
    // returned. The count of 1 below is the earlier gz run, so nothing was packed for this name.
    EXPECT_EQ(errorOf([&] { bridge.compress(ui, kCmpGz, "/t/r.gz", "/d", "a\"b.doc"); }), errUnsafeArchivePath);
    EXPECT_EQ(f.tar->commandLines.size(), 1u);
}

TEST(BridgeCompress, PresenceFollowsTheStateTexts) {
    FakeSet f;
    DllStateTexts states = GetDllVer(f.set());
    // Only the text changes while the set still holds the LZH fake, so the answers below must come
    // from the texts.
    states.gstrVerUnlha = absentText("UNLHA32.DLL");
    ArchiverBridge bridge(states, f.set());
    EXPECT_TRUE(bridge.compressorPresent(kCmpCab));
    EXPECT_FALSE(bridge.compressorPresent(kCmpLzh));
    EXPECT_TRUE(bridge.compressorPresent(kCmpGz));
    // With no kind chosen there is no packer to be present, even though those for cab and gz are.
    EXPECT_FALSE(bridge.compressorPresent(kCmpNoneChosen));
}

}  // namespace
}  // namespace howa::test
