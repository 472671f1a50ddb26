// Faults from outside: full and read-only disks, folders and inputs that
// vanish, failing archivers, a broken settings file. Each run ends in the
// message of its error number and loses nothing: the inputs stay, no partial
// output appears, and the failed entry and those after it stay listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/core/batch_run.h"
#include "app/core/show_err_msg.h"
#include "engine/errors.h"
#include "settings/settings_file.h"
#include "support/fake_archivers.h"
#include "support/scripted_surface.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"
#include "support/vector_list.h"

namespace howa {
namespace {

namespace fs = std::filesystem;

// The fixed seed gives the same bytes each time. Random bytes hardly compress, so a file made of
// them stays large inside an archive too.
std::string randomBytes(size_t n) {
    std::mt19937 gen(7);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

// Plain fields behind the virtual getters, so that a test can switch modes: dec 0 is the standard
// mode, dec 1 with kCmpCab sends a file through the archiver.
struct Options : ConversionOptions {
    int32_t dec = 0, cmp = 7;
    int32_t pTypeOfDec() const override { return dec; }
    int32_t pTypeOfCmp() const override { return cmp; }
};

struct NoHost : RunHost {
    void EnableRunControls() override {}
};

// The test framework builds a new fixture for each test, so folders, list and messages start out
// empty. Inputs go to dir; temp is the run's temporary folder.
class Faults : public ::testing::Test {
protected:
    test::TempDir dir, temp;
    test::ScriptedSurface ui;
    test::VectorList list;
    NoHost host;
    test::FakeArchivers archivers;
    Options options;
    // Must stay below temp: members are initialised in the order of their declaration, and this
    // one asks temp for its path.
    std::string tempFolder = temp.folder();

    RunResult convert(const std::string& dest) { return run(true, dest); }
    RunResult restore(const std::string& dest) { return run(false, dest); }
    // An empty dest means output beside the input. The BatchRun is built anew on each call, so it
    // takes tempFolder and options as the test has set them by then; list stays as the run leaves
    // it.
    RunResult run(bool conv, const std::string& dest) {
        BatchRun r(ui, list, host, archivers, options, tempFolder, kDefaultContactAddress);
        RunRequest req;
        req.specifyDestination = !dest.empty();
        req.destinationText = dest;
        return conv ? r.ConvertList(req) : r.RestoreList(req);
    }
    std::string lastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
    // Converts a file beside itself and returns the converted path.
    std::string converted(const std::string& name, const std::string& bytes) {
        std::string in = dir.write(name, bytes);
        // A surface and a list of its own, so that this preparing run leaves nothing in the
        // fixture's messages or entries.
        test::ScriptedSurface quiet;
        test::VectorList l;
        l.paths = {in};
        BatchRun r(quiet, l, host, archivers, options, tempFolder, kDefaultContactAddress);
        EXPECT_EQ(r.ConvertList(RunRequest{}), RunResult::Finished);
        // Frees the original name: if it exists after a later restoration, that restoration wrote
        // it.
        fs::remove(in);
        return dir.file(fs::path(name).stem().string() + "_E.txt");
    }
};

const std::string kDiskFull = "ディスクの空き容量を確認してください。";
const std::string kAccess =
    "ファイルが正しいか、ディレクトリが存在するか、\r\n読取専用ファイルに上書きしようとしていないか、\r\nディスクが壊れていないか確認してください。";
const std::string kPathNotFound = "指定されたパス名が不正です。コンピュータ、ディレクトリが存在するか確認してください。";
const std::string kFileNotFound = "ファイル名を確認してください。";

TEST_F(Faults, DiskFillsUpWhileEncoding) {
    test::SmallDisk disk(1 << 20);
    if (!disk.ready()) GTEST_SKIP() << disk.whyNot();
    // Nine characters or so per byte, against a disk of 1 MiB: the space runs out in the middle of
    // the output.
    std::string data = randomBytes(400000);  // about 3.6 MB of blank text
    list.paths = {dir.write("a.bin", data), dir.write("b.bin", "next")};
    EXPECT_EQ(convert(disk.dir().path()), RunResult::Failed);
    EXPECT_EQ(lastMessage(), kDiskFull);
    EXPECT_TRUE(disk.dir().names().empty());
    // Both entries remain: the failed one, and b.bin, which the run never got to.
    EXPECT_EQ(list.paths.size(), 2u);
    EXPECT_TRUE(test::readFile(dir.file("a.bin")) == data);
}

TEST_F(Faults, DiskFillsUpWhileDecoding) {
    test::SmallDisk disk(1 << 20);
    if (!disk.ready()) GTEST_SKIP() << disk.whyNot();
    // 2 MiB to be restored onto a disk of 1 MiB. The converted file itself lies in dir, where
    // there is room.
    std::string c = converted("big.bin", randomBytes(2 << 20));
    list.paths = {c};
    EXPECT_EQ(restore(disk.dir().path()), RunResult::Failed);
    EXPECT_EQ(lastMessage(), kDiskFull);
    EXPECT_TRUE(disk.dir().names().empty());
    EXPECT_EQ(list.paths, std::vector<std::string>{c});
}

TEST_F(Faults, ReadOnlyOutputFolder) {
    test::SmallDisk disk(1 << 20, true);
    if (!disk.ready()) GTEST_SKIP() << disk.whyNot();
    list.paths = {dir.write("a.txt", "x")};
    EXPECT_EQ(convert(disk.dir().path()), RunResult::Failed);
    EXPECT_EQ(lastMessage(), kAccess);
    EXPECT_EQ(list.paths.size(), 1u);
}

TEST_F(Faults, OutputFolderVanishesDuringTheRun) {
    std::string out = dir.file("out");
    fs::create_directory(out);
    list.paths = {dir.write("a.bin", randomBytes(300000))};
    // The folder is removed at the first pump, that is, while the run is already working, so a
    // check made at the start cannot catch it.
    ui.onPump = [&](test::ScriptedSurface&, int pump) {
        if (pump == 1) fs::remove_all(out);
    };
    EXPECT_EQ(convert(out), RunResult::Failed);
    EXPECT_EQ(lastMessage(), kPathNotFound);
    // The lost folder has not been made again and nothing was written beside the input.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(Faults, InputVanishesOrBecomesUnreadableAfterTheCheck) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> spoil;
        std::string message;
    } rows[] = {
        {"vanishes", [](const std::string& p) { fs::remove(p); }, kFileNotFound},
        {"becomes a folder", [](const std::string& p) { fs::remove(p); fs::create_directory(p); }, kAccess},
    };
    for (const auto& r : rows) {
        test::TempDir d;
        std::string first = d.write("1.txt", "one"), second = d.write("2.txt", "two"), third = d.write("3.txt", "3");
        list.paths = {first, second, third};
        ui.messages.clear();
        // This caption marks the end of the check phase. Spoiling the second file at that moment
        // lets it pass the check and fail when its conversion opens it.
        ui.onCaption = [&](const std::string& caption) {
            if (caption == "ホワリン-ファイルチェック終了") r.spoil(second);
        };
        EXPECT_EQ(convert(""), RunResult::Failed) << r.name;
        EXPECT_EQ(lastMessage(), r.message) << r.name;
        // The first file is done and off the list. The failed one heads what is left, so a new run
        // would begin with it.
        EXPECT_EQ(list.paths, (std::vector<std::string>{second, third})) << r.name;
        EXPECT_TRUE(fs::exists(d.file("1_E.txt"))) << r.name;
        EXPECT_FALSE(fs::exists(d.file("2_E.txt"))) << r.name;
    }
    // The callback holds references to variables of the loop, which are gone by now.
    ui.onCaption = nullptr;
}

TEST_F(Faults, ArchiverFailsWhilePackingOrUnpacking) {
    archivers.present = {kCmpCab};
    options.dec = 1;
    options.cmp = kCmpCab;
    std::string c = converted("report.doc", "payload");
    // Overrides the unpacking alone, so the archiver still counts as present and the failure comes
    // during the extraction itself.
    struct FailingMelt : test::FakeArchivers {
        void meltArchive(UserSurface&, const std::string&, const std::string&, bool, ExtractionRules&) override {
            raise(errExtract, "unpacking failed");
        }
    } failing;
    failing.present = {kCmpCab};
    list.paths = {c};
    // Built by hand because the fixture's run() passes the working archivers.
    BatchRun r(ui, list, host, failing, options, tempFolder, kDefaultContactAddress);
    EXPECT_EQ(r.RestoreList(RunRequest{}), RunResult::Failed);
    EXPECT_EQ(lastMessage(), "解凍中にエラーが発生しました。");
    EXPECT_FALSE(fs::exists(dir.file("report.doc")));
    EXPECT_TRUE(fs::exists(c));
    EXPECT_EQ(list.paths, std::vector<std::string>{c});

    archivers.present = {kCmpCab};
    // Packing reports its failure by a result other than 0, where unpacking above raised an error.
    archivers.compressResult = 5;
    list.paths = {dir.write("other.doc", "x")};
    EXPECT_EQ(convert(""), RunResult::Failed);
    EXPECT_EQ(lastMessage(), "圧縮中にエラーが発生しました。");
    EXPECT_TRUE(fs::exists(dir.file("other.doc")));
    EXPECT_FALSE(fs::exists(dir.file("other_E.txt")));
}

TEST_F(Faults, TemporaryFolderMissingOrFull) {
    archivers.present = {kCmpCab};
    options.dec = 1;
    options.cmp = kCmpCab;
    std::string c = converted("report.doc", randomBytes(300000));

    // The converted file was made while the temporary folder was still good, so what fails is the
    // restoration.
    tempFolder = dir.file("no-such-temp") + "/";
    list.paths = {c};
    EXPECT_EQ(restore(""), RunResult::Failed);
    EXPECT_EQ(lastMessage(), kPathNotFound);

    // 64 KiB is far too little for an archive of 300000 random bytes, so the disk fills while the
    // archive is decoded. If no such disk can be made, the missing folder has been tested already.
    test::SmallDisk disk(64 << 10);
    if (!disk.ready()) GTEST_SKIP() << disk.whyNot();
    tempFolder = disk.dir().folder();
    list.paths = {c};
    EXPECT_EQ(restore(""), RunResult::Failed);
    EXPECT_EQ(lastMessage(), kDiskFull);
    EXPECT_TRUE(disk.dir().names().empty());
    EXPECT_FALSE(fs::exists(dir.file("report.doc")));
}

TEST(SettingsFaults, BrokenSettingsFileGivesDefaults) {
    test::TempDir dir;
    std::string garbage;
    std::mt19937 gen(3);
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>(gen());
    const struct {
        const char* name;
        // A function, not a path, so that each file is made when its row is reached. b.ini has to
        // exist by the time it is read again after the loop.
        std::function<std::string()> make;
    } rows[] = {
        {"unreadable (a folder)", [&] { fs::create_directory(dir.file("a.ini")); return dir.file("a.ini"); }},
        {"truncated", [&] { return dir.write("b.ini", "[fMainForm]\r\nchkPDisp=1\r\ntxtFil"); }},
        {"garbage", [&] { return dir.write("c.ini", garbage); }},
        {"missing", [&] { return dir.file("none.ini"); }},
    };
    for (const auto& r : rows) {
        StoredSettings s = readSettingsFile(r.make());
        // Checks for a legal value, not for the default: the truncated file properly gives 1.
        EXPECT_GE(s.chkPDisp, 0) << r.name;
        EXPECT_LE(s.chkPDisp, 2) << r.name;
        EXPECT_TRUE(s.cmdOnTop == 0 || s.cmdOnTop == kOnTopColour || s.cmdOnTop == kButtonFaceColour) << r.name;
    }
    EXPECT_EQ(readSettingsFile(dir.file("b.ini")).chkPDisp, 1);  // what was there before the cut still counts

    test::SmallDisk ro(1 << 20, true);
    if (!ro.ready()) GTEST_SKIP() << ro.whyNot();
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    // A folder that cannot be written to gives false, not an exception.
    EXPECT_FALSE(writeSettingsFile(ro.dir().file("Setting.ini"), StoredSettings{}));
    // With the program's folder read-only, the path moves to the howa folder under
    // XDG_CONFIG_HOME.
    EXPECT_EQ(settingsPathToWrite(ro.dir().path()), dir.path() + "/howa/Setting.ini");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace howa
