// The file layer's promises on both platforms: an output that may not
// replace leaves a file that appeared as it was, partial files carry their
// prefix and go, the private temporary folder goes with all in it, and two
// paths of one file are told apart from two files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "engine/temp_area.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

namespace fs = std::filesystem;
using test::readFile;

bool anyPartial(const test::TempDir& dir) {
    for (const std::string& n : dir.names())
        if (n.rfind(kPartialPrefix, 0) == 0) return true;
    return false;
}

TEST(FileRules, AnOutputReplacesOnlyWhenItMay) {
    const struct Row {
        bool there, mayReplace;
        int32_t error;
        const char* left;
    } rows[] = {
        {false, false, 0, "new"},
        {true, false, errOutputAppeared, "older"},
        {true, true, 0, "new"},
        {false, true, 0, "new"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.there) + std::to_string(r.mayReplace));
        test::TempDir dir;
        const std::string path = dir.file("out.txt");
        OutputRules rules;
        rules.mayReplace = r.mayReplace;
        AtomicOutput out(path, rules);
        out.write("new", 3);
        EXPECT_TRUE(anyPartial(dir));
        // Appears after the output was opened, as another run's would.
        if (r.there) dir.write("out.txt", "older");
        EXPECT_EQ(test::errorOf([&] { out.commit(); }), r.error);
        EXPECT_EQ(readFile(path), r.left);
        EXPECT_FALSE(anyPartial(dir));
    }
}

TEST(FileRules, RenameWithoutReplaceLeavesATakenName) {
    test::TempDir dir;
    const std::string a = dir.write("a", "a"), b = dir.write("b", "b");
    EXPECT_FALSE(renameNoReplace(a, b));
    EXPECT_EQ(readFile(a), "a");
    EXPECT_EQ(readFile(b), "b");
    EXPECT_TRUE(renameNoReplace(a, dir.file("c")));
    EXPECT_EQ(readFile(dir.file("c")), "a");
}

TEST(FileRules, ThePrivateTemporaryFolderGoesWithAllInIt) {
    test::TempDir base;
    base.write("someone-else.cab", "x");
    std::string folder;
    {
        TempArea area = TempArea::privateUnder(base.path());
        EXPECT_EQ(base.names(), std::vector<std::string>{"someone-else.cab"});  // made when first needed
        folder = area.folder();
        EXPECT_EQ(area.folder(), folder);
        EXPECT_EQ(folder.rfind(base.folder(), 0), 0u);
        std::ofstream(fsPath(folder + "report.cab"), std::ios::binary) << "archive";
        EXPECT_EQ(base.names().size(), 2u);
    }
    EXPECT_FALSE(fs::exists(fsPath(folder)));
    EXPECT_EQ(base.names(), std::vector<std::string>{"someone-else.cab"});
    // A folder of the caller's stays.
    {
        TempArea given(base.folder());
        EXPECT_EQ(given.folder(), base.folder());
    }
    EXPECT_TRUE(fs::exists(fsPath(base.file("someone-else.cab"))));
}

TEST(FileRules, OneFileUnderTwoPathsIsTheSameFile) {
    test::TempDir dir;
    const std::string a = dir.write("a", "x"), b = dir.write("b", "x");
    EXPECT_TRUE(sameFile(a, a));
    EXPECT_TRUE(sameFile(a, dir.folder() + "." + std::string(1, separatorOf(nativePathStyle())) + "a"));
    EXPECT_FALSE(sameFile(a, b));
    EXPECT_FALSE(sameFile(a, dir.file("missing")));
    EXPECT_FALSE(sameFile(dir.file("missing"), dir.file("missing")));
}

}  // namespace
}  // namespace howa
