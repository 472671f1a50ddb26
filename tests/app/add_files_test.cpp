#include <gtest/gtest.h>


#include "app/core/add_files.h"
#include "engine/paths.h"
#include "engine/same_path.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"
#include "support/vector_list.h"

namespace howa {
namespace {

// An open dialog's answer: one chosen file is its whole path; several are
// their folder (with or without its separator) and then their names.
TEST(AddFiles, ChosenFilesOfAnOpenDialogsAnswer) {
    const std::string sep = fstrAddBackslash("a").substr(1);
    const struct {
        std::vector<std::string> pieces;
        std::vector<std::string> files;
    } rows[] = {
        {{}, {}},
        {{"C:\\docs\\a.txt"}, {"C:\\docs\\a.txt"}},
        {{"docs", "a.txt", "b c.doc"}, {"docs" + sep + "a.txt", "docs" + sep + "b c.doc"}},
        {{"docs" + sep, "a.txt"}, {"docs" + sep + "a.txt"}},
    };
    for (const auto& r : rows) EXPECT_EQ(chosenFiles(r.pieces), r.files) << r.pieces.size();
}

TEST(AddFiles, RefusesFoldersAndEmptyFilesAfterAddingTheRest) {
    test::TempDir dir;
    dir.makeFolder("docs");
    dir.makeFolder("more");
    std::string empty = dir.write("empty.txt", "");
    std::string plain = dir.write("plain.txt", "x");
    test::VectorList list;
    test::ScriptedSurface ui;
    AddFilesToList({dir.file("docs"), empty, plain, dir.file("more")}, list, ui);
    EXPECT_EQ(list.paths, std::vector<std::string>{plain});
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                              "ディレクトリの変換はできません。\r\n\r\nディレクトリ名・・・\r\ndocs\r\nmore\r\n",
                              "0バイトファイルの変換はできません。\r\n\r\nファイル名・・・\r\nempty.txt\r\n"}));
    for (const auto& m : ui.messages) EXPECT_EQ(m.icon, MsgIcon::Exclamation);
}

TEST(AddFiles, DuplicatesAreWarnedOneByOne) {
    test::TempDir dir;
    std::string a = dir.write("Report.doc", "x");
    std::string b = dir.write("other.doc", "y");
    std::string upper = dir.write("REPORT.DOC", "z");
    test::VectorList list;
    test::ScriptedSurface ui;
    AddFilesToList({a, b}, list, ui);
    AddFilesToList({upper, b, a}, list, ui);
    // REPORT.DOC names a file of its own where the file system tells case
    // apart, and the same file where it does not.
    const bool caseIsName = !samePath("A", "a");
    EXPECT_EQ(list.paths, caseIsName ? (std::vector<std::string>{a, b, upper}) : (std::vector<std::string>{a, b}));
    EXPECT_EQ(list.duplicates, caseIsName ? (std::vector<int>{1, 0}) : (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(ui.texts(), std::vector<std::string>(caseIsName ? 2 : 3, "このファイルは既に登録されています。"));
}

TEST(AddFiles, AnErrorEndsTheProcedureWithItsMessage) {
    test::TempDir dir;
    std::string a = dir.write("a.txt", "x");
    std::string b = dir.write("b.txt", "x");
    test::VectorList list;
    test::ScriptedSurface ui;
    dir.makeFolder("d");
    AddFilesToList({a, dir.file("d"), dir.file("gone.txt"), b}, list, ui);
    EXPECT_EQ(list.paths, std::vector<std::string>{a});  // added before the error stays
    // The folder summary is not shown; the error's message is.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"ファイル名を確認してください。"});
}

}  // namespace
}  // namespace howa
