/*
 * Runs whole conversions and restores over real files in temporary folders, with scripted doubles
 * in place of the window, list, run controls and archivers. A test fills the list and the request,
 * starts ConvertList or RestoreList, and then compares the result code, the captions and messages
 * the user would see, the files on disk and what is left in the list. The doubles keep adding to
 * their records, so a test that runs more than once resets the counts and messages it is about to
 * check. The last test covers the check made before a run starts, which needs no BatchRun.
 */
#include <gtest/gtest.h>

#include <regex>

#include "app/core/batch_run.h"
#include "engine/blank_format.h"
#include "engine/errors.h"
#include "support/fake_archivers.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "support/vector_list.h"

namespace howa {
namespace {

// With dec 0 a run announces itself as a Normal conversion; the restore test sets dec to 1 and cmp
// to kCmpCab to get a compressed file.
struct Options : ConversionOptions {
    int32_t dec = 0, cmp = 7;
    int32_t pTypeOfDec() const override { return dec; }
    int32_t pTypeOfCmp() const override { return cmp; }
};

struct CountingHost : RunHost {
    int enabled = 0;
    void EnableRunControls() override { ++enabled; }
};

// Inputs and results go in dir and the run's working folder is temp, so dir.names() can be
// compared with an exact list of files.
class BatchRuns : public ::testing::Test {
protected:
    test::TempDir dir, temp;
    test::ScriptedSurface ui;
    test::VectorList list;
    CountingHost host;
    test::FakeArchivers archivers;
    Options options;
    // Must stay below the members it is built from: C++ initialises members in the order of
    // declaration, and temp.folder() is called at this point.
    BatchRun run{ui, list, host, archivers, options, temp.folder(), "me@example.org"};
    RunRequest request;

    // Expects exactly one enabling of the controls, so a test that runs again must first set
    // host.enabled back to 0.
    void expectIdleAfterRun() {
        EXPECT_EQ(host.enabled, 1);
        EXPECT_FALSE(ui.cancelRequested());
    }
};

TEST_F(BatchRuns, ConvertThenRestoreEndToEnd) {
    list.paths = {dir.write("a.txt", "alpha"), dir.write("b.bin", "beta")};
    EXPECT_EQ(run.ConvertList(request), RunResult::Finished);
    EXPECT_TRUE(list.paths.empty());
    ASSERT_EQ(ui.captions.size(), 5u);
    EXPECT_EQ(ui.captions[0], "ホワリン-ファイルチェック中・・・");
    EXPECT_EQ(ui.captions[1], "ホワリン-ファイルチェック終了");
    EXPECT_EQ(ui.captions[2], "Normal変換の開始");
    // Only the form is compared, because the number is not fixed by the test.
    EXPECT_TRUE(std::regex_match(ui.captions[4], std::regex("ホワリン-[0-9]+")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "変換終了");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    expectIdleAfterRun();

    test::TempDir out;
    list.paths = {dir.file("a_E.txt"), dir.file("b_E.txt")};
    request.specifyDestination = true;
    request.destinationText = out.path();
    request.deleteInput = true;
    host.enabled = 0;
    EXPECT_EQ(run.RestoreList(request), RunResult::Finished);
    EXPECT_EQ(ui.messages.back().text, "復元終了");
    EXPECT_EQ(test::readFile(out.file("a.txt")), "alpha");
    EXPECT_EQ(test::readFile(out.file("b.bin")), "beta");
    // With deleteInput on, a_E.txt and b_E.txt are gone after the restore; the restored files went
    // to out, so only the two originals remain here.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "b.bin"}));
    expectIdleAfterRun();
}

// The missing file's entry is dropped whichever answer is given. After Yes the other two are
// converted; after No nothing is, and both stay listed.
TEST_F(BatchRuns, MissingMiddleFile) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        test::TempDir d;
        list.paths = {d.write("top.txt", "1"), d.file("middle.txt"), d.write("bottom.txt", "3")};
        ui.messages.clear();
        ui.answers = {answer};
        host.enabled = 0;
        RunResult result = run.ConvertList(request);
        // An assertion that ends the test, as the lines below index the first two messages. Yes
        // may bring further messages, while No must bring none.
        ASSERT_GE(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, "復元対象のファイル\r\n" + d.file("middle.txt") + "\r\nは指定された場所に存在しません。");
        EXPECT_EQ(ui.messages[1].text, "続行しますか？");
        EXPECT_EQ(ui.messages[1].buttons, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(result, RunResult::Finished);
            EXPECT_EQ(d.names(), (std::vector<std::string>{"bottom.txt", "bottom_E.txt", "top.txt", "top_E.txt"}));
        } else {
            EXPECT_EQ(result, RunResult::Failed);
            EXPECT_EQ(run.lastError(), errSilent);
            EXPECT_EQ(ui.captions.back(), "ホワリン-エラー発生");
            EXPECT_EQ(ui.messages.size(), 2u);  // nothing more after the declined question
            EXPECT_EQ(list.paths, (std::vector<std::string>{d.file("top.txt"), d.file("bottom.txt")}));
        }
        expectIdleAfterRun();
    }
}

TEST_F(BatchRuns, RejectedFilesAreNamedThenOkOrCancel) {
    for (MsgAnswer answer : {MsgAnswer::Ok, MsgAnswer::Cancel}) {
        test::TempDir d;
        std::string converted = d.write("old_E.txt", "  \t \t 1\x81\x40\x81\x40");
        std::string plain = d.write("plain.txt", "p");
        list.paths = {plain, converted};
        ui.messages.clear();
        ui.answers = {answer};
        RunResult result = run.ConvertList(request);
        ASSERT_GE(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text,
                  "このファイルは既にホワリンによって変換されています。\r\n\r\nエラーファイル名・・・\r\nold_E.txt\r\n");
        EXPECT_EQ(ui.messages[1].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(result, answer == MsgAnswer::Ok ? RunResult::Finished : RunResult::Failed);
        // Two files were written to the folder. Ok converts plain.txt alone and makes three;
        // Cancel converts nothing and leaves two.
        EXPECT_EQ(d.names().size(), answer == MsgAnswer::Ok ? 3u : 2u);
    }
}

// With every entry rejected there is nothing to go on with, so the run fails after one message and
// asks no question. That message names b.txt before a.txt, the reverse of their order in the list.
TEST_F(BatchRuns, RestoreOfPlainFilesOnlyEndsSilently) {
    list.paths = {dir.write("a.txt", "a"), dir.write("b.txt", "b")};
    EXPECT_EQ(run.RestoreList(request), RunResult::Failed);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"このファイルはホワリンによって変換されたファイルではありません。"
                                                   "\r\n\r\nエラーファイル名・・・\r\nb.txt\r\na.txt\r\n"});
    EXPECT_EQ(ui.captions.back(), "ホワリン-エラー発生");
    EXPECT_TRUE(list.paths.empty());
}

TEST_F(BatchRuns, StopDuringTheSecondOfThreeFiles) {
    std::string big(300000, 'x');
    list.paths = {dir.write("1.bin", big), dir.write("2.bin", big), dir.write("3.bin", big)};
    ui.onPump = [](test::ScriptedSurface& s, int) {
        // Three captions come before the first file's, so a count of four places the request after
        // 1.bin is done and before 2.bin is. The messages.empty() test keeps a later pump from
        // asking again once the question has been shown, which would leave the cancel flag set
        // after the run.
        if (s.captions.size() == 4 && !s.cancelRequested() && s.messages.empty()) s.setCancelRequested(true);
    };
    ui.answers = {MsgAnswer::Yes};
    EXPECT_EQ(run.ConvertList(request), RunResult::Stopped);
    // The interrupted 2.bin leaves the list along with the finished 1.bin, though it has no
    // converted file; only the file not yet begun stays.
    EXPECT_EQ(list.paths, std::vector<std::string>{dir.file("3.bin")});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"1.bin", "1_E.txt", "2.bin", "3.bin"}));
    EXPECT_EQ(ui.captions.back(), "ホワリン-中止されました。");
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"本当に中止しますか？", "中止されました。"}));
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Exclamation);
    expectIdleAfterRun();
}

// The folder is never created, so the run fails with the path error, hands that code on as a
// follow-up and keeps the entry in the list.
TEST_F(BatchRuns, MissingDestinationIsError76) {
    list.paths = {dir.write("a.txt", "a")};
    request.specifyDestination = true;
    request.destinationText = dir.file("nowhere");
    EXPECT_EQ(run.ConvertList(request), RunResult::Failed);
    EXPECT_EQ(run.lastError(), errPathNotFound);
    EXPECT_EQ(ui.followUps, std::vector<int32_t>{errPathNotFound});
    EXPECT_EQ(list.paths.size(), 1u);
}

TEST_F(BatchRuns, RestoreByEachFilesOwnKindAndStopAtRefusedKinds) {
    archivers.present = {kCmpCab};
    options.dec = 1;
    options.cmp = kCmpCab;
    list.paths = {dir.write("c.doc", "compressed one")};
    ASSERT_EQ(run.ConvertList(request), RunResult::Finished);
    // Stays 0 through the restore below, so c_E.txt can only come back if its kind is taken from
    // the file and not from the options.
    options.dec = 0;
    list.paths = {dir.write("n.doc", "normal one")};
    ASSERT_EQ(run.ConvertList(request), RunResult::Finished);
    std::string password = dir.write("p_E.txt", "\x20\x09\x20\x20\x09\x20\x09\x81\x40\x81\x40\x81\x40\x20\x81\x40");

    // n_E.txt is listed a second time after the refused file to show that the run goes no further.
    // The originals are removed first, so that the contents read back can only come from the
    // restore.
    list.paths = {dir.file("c_E.txt"), dir.file("n_E.txt"), password, dir.file("n_E.txt")};
    ::remove(dir.file("c.doc").c_str());
    ::remove(dir.file("n.doc").c_str());
    ui.messages.clear();
    EXPECT_EQ(run.RestoreList(request), RunResult::Failed);
    EXPECT_EQ(test::readFile(dir.file("c.doc")), "compressed one");
    EXPECT_EQ(test::readFile(dir.file("n.doc")), "normal one");
    EXPECT_EQ(run.lastError(), errSilent);
    // Unlike a file stopped by the user, the refused one keeps its place in the list, ahead of the
    // entry never reached.
    EXPECT_EQ(list.paths, (std::vector<std::string>{password, dir.file("n_E.txt")}));
}

TEST(RunStart, RefusesAnEmptyListAndAnEmptyDestination) {
    test::ScriptedSurface ui;
    test::VectorList list;
    RunRequest request;
    EXPECT_FALSE(runMayStart(ui, list, request));
    // No such file is made: the start check passes with it below, and a missing file is left for
    // the run itself to report.
    list.paths = {"/x"};
    request.specifyDestination = true;
    EXPECT_FALSE(runMayStart(ui, list, request));
    request.destinationText = "/tmp";
    EXPECT_TRUE(runMayStart(ui, list, request));
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"リストにファイルを追加してください。", "出力先を入力してください。"}));
}

}  // namespace
}  // namespace howa
