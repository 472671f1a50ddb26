// Where Setting.ini is read and written: a portable folder or build tree
// keeps it beside the program, an installed program in the user's
// configuration folder; another user's file is never taken for this user's.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace howa {
namespace {

namespace fs = std::filesystem;

struct Env {
    std::string name, saved;
    bool had;
    Env(const char* n, const std::string& value) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) saved = v;
        test::setEnvironment(n, value);
    }
    ~Env() { test::setEnvironment(name.c_str(), had ? saved : ""); }
};

#ifdef _WIN32

TEST(SettingsLocation, WindowsKeepsItBesideTheProgramElseInAppData) {
    test::TempDir program, appData;
    Env env{"APPDATA", appData.path()};
    const std::string userFile = appData.file("howa") + "\\Setting.ini";
    EXPECT_EQ(settingsPathToRead(program.path()), "");  // first run
    EXPECT_EQ(settingsPathToWrite(program.path()), program.file("Setting.ini"));

    // A program folder that cannot be written (here: one that is gone).
    const std::string gone = program.file("gone");
    EXPECT_EQ(settingsPathToRead(gone), "");
    EXPECT_EQ(settingsPathToWrite(gone), userFile);
    ASSERT_TRUE(writeSettingsFile(userFile, StoredSettings{}));
    EXPECT_EQ(settingsPathToRead(gone), userFile);
    // A file beside the program wins over the user's.
    ASSERT_TRUE(writeSettingsFile(program.file("Setting.ini"), StoredSettings{}));
    EXPECT_EQ(settingsPathToRead(program.path()), program.file("Setting.ini"));

    // Neither writable: nothing is kept, and nothing fails.
    Env blocked{"APPDATA", appData.write("file", "x")};
    EXPECT_EQ(settingsPathToWrite(gone), "");
}

#else

// A scratch prefix laid out as an install and a portable copy of it.
struct Layout {
    test::TempDir root;
    std::string installedBin, portableBin, config, home;
    SettingsUser me = currentSettingsUser();
    Env xdg{"XDG_CONFIG_HOME", ""};
    Env homeVar{"HOME", ""};

    Layout() {
        installedBin = root.file("usr/bin");
        portableBin = root.file("howa-portable");
        config = root.file("config");
        home = root.file("home");
        for (const auto& d : {installedBin, portableBin, config, home}) fs::create_directories(d);
        for (const auto& d : {installedBin, portableBin}) {
            std::ofstream(d + "/howa") << "#!/bin/sh\n";
            std::ofstream(d + "/howa-cli") << "#!/bin/sh\n";
        }
        std::ofstream(portableBin + "/" + kPortableMarker);
        test::setEnvironment("XDG_CONFIG_HOME", config);
        test::setEnvironment("HOME", home);
        me.home = home;
    }
    std::string userFile() const { return config + "/howa/Setting.ini"; }
};

TEST(SettingsLocation, PortableFolderKeepsItBesideTheProgram) {
    Layout l;
    EXPECT_TRUE(isPortableFolder(l.portableBin, l.me));
    EXPECT_EQ(settingsPathToRead(l.portableBin, l.me), "");  // first run
    const std::string path = settingsPathToWrite(l.portableBin, l.me);
    EXPECT_EQ(path, l.portableBin + "/Setting.ini");
    ASSERT_TRUE(writeSettingsFile(path, StoredSettings{}));
    EXPECT_EQ(settingsPathToRead(l.portableBin, l.me), path);
    // The user's own file does not count for a portable copy.
    fs::create_directories(l.config + "/howa");
    ASSERT_TRUE(writeSettingsFile(l.userFile(), StoredSettings{}));
    EXPECT_EQ(settingsPathToRead(l.portableBin, l.me), path);
    EXPECT_FALSE(fs::exists(l.root.file("home/.config")));
}

TEST(SettingsLocation, InstalledProgramUsesOnlyTheUserFolder) {
    Layout l;
    // The folder can be written (as after an install by this user), and an
    // older program left its file there: neither matters without the marker.
    StoredSettings stale;
    stale.chkOverWrite = 1;
    ASSERT_TRUE(writeSettingsFile(l.installedBin + "/Setting.ini", stale));
    EXPECT_FALSE(isPortableFolder(l.installedBin, l.me));
    EXPECT_EQ(settingsPathToRead(l.installedBin, l.me), "");
    EXPECT_EQ(settingsPathToWrite(l.installedBin, l.me), l.userFile());
    ASSERT_TRUE(writeSettingsFile(l.userFile(), StoredSettings{}));
    EXPECT_EQ(settingsPathToRead(l.installedBin, l.me), l.userFile());
    EXPECT_EQ(readSettingsFile(settingsPathToRead(l.installedBin, l.me)).chkOverWrite, 0);

    // Without XDG_CONFIG_HOME: ~/.config/howa.
    test::setEnvironment("XDG_CONFIG_HOME", "");
    EXPECT_EQ(settingsPathToWrite(l.installedBin, l.me), l.home + "/.config/howa/Setting.ini");
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    test::setEnvironment("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(settingsPathToWrite(l.installedBin, l.me), l.home + "/.config/howa/Setting.ini");
}

TEST(SettingsLocation, NothingKeptWhenNoFolderCanBeWritten) {
    Layout l;
    std::ofstream(l.root.file("plain")) << "x";
    test::setEnvironment("XDG_CONFIG_HOME", l.root.file("plain/config"));
    l.me.home = l.root.file("plain");
    EXPECT_EQ(settingsPathToWrite(l.installedBin, l.me), "");
    EXPECT_EQ(settingsPathToRead(l.installedBin, l.me), "");
    EXPECT_EQ(settingsPathToWrite(l.root.file("gone"), l.me), "");
}

// Another user, simulated by asking for a uid that owns none of the files.
TEST(SettingsLocation, AnotherUsersFolderIsNotPortableForMe) {
    Layout l;
    SettingsUser other{l.me.uid + 4242, l.root.file("other-home")};
    fs::create_directories(other.home);
    ASSERT_TRUE(writeSettingsFile(l.portableBin + "/Setting.ini", StoredSettings{}));
    EXPECT_FALSE(isPortableFolder(l.portableBin, other));
    EXPECT_NE(settingsPathToRead(l.portableBin, other), l.portableBin + "/Setting.ini");
    EXPECT_NE(settingsPathToWrite(l.portableBin, other), l.portableBin + "/Setting.ini");
}

class SettingsLocationAsRoot : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner and root's own rights need root";
    }
    static void chownTo(const std::string& path, unsigned uid) { ASSERT_EQ(::chown(path.c_str(), uid, uid), 0) << path; }
    static constexpr unsigned kOther = 4242;
};

// For root access(W_OK) says yes to everything; the permission bits decide.
TEST_F(SettingsLocationAsRoot, ReadOnlyPortableFolderIsNotWritten) {
    Layout l;
    fs::permissions(l.portableBin, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(isPortableFolder(l.portableBin, l.me));
    EXPECT_EQ(settingsPathToWrite(l.portableBin, l.me), l.userFile());
    fs::permissions(l.portableBin, fs::perms::owner_write, fs::perm_options::add);

    ASSERT_TRUE(writeSettingsFile(l.portableBin + "/Setting.ini", StoredSettings{}));
    test::makeReadOnly(l.portableBin + "/Setting.ini");
    EXPECT_EQ(settingsPathToWrite(l.portableBin, l.me), l.userFile());
    EXPECT_EQ(settingsPathToRead(l.portableBin, l.me), "");
}

// Root runs an ordinary user's build tree or portable copy.
TEST_F(SettingsLocationAsRoot, AnotherUsersFileBesideTheProgramIsNeitherReadNorWritten) {
    Layout l;
    StoredSettings theirs;
    theirs.chkOverWrite = 1;
    ASSERT_TRUE(writeSettingsFile(l.portableBin + "/Setting.ini", theirs));
    chownTo(l.portableBin + "/Setting.ini", kOther);
    EXPECT_EQ(settingsPathToRead(l.portableBin, l.me), "");
    EXPECT_EQ(settingsPathToWrite(l.portableBin, l.me), l.userFile());

    chownTo(l.portableBin, kOther);
    fs::remove(l.portableBin + "/Setting.ini");
    EXPECT_EQ(settingsPathToWrite(l.portableBin, l.me), l.userFile());
}

// sudo that keeps HOME: the configuration folder there is the other user's,
// so root's own home is used and the other user's file stays untouched.
TEST_F(SettingsLocationAsRoot, AnotherUsersConfigFolderGivesWayToMyOwnHome) {
    Layout l;
    fs::create_directories(l.config + "/howa");
    ASSERT_TRUE(writeSettingsFile(l.userFile(), StoredSettings{}));
    chownTo(l.userFile(), kOther);
    chownTo(l.config + "/howa", kOther);
    const std::string mine = l.home + "/.config/howa/Setting.ini";
    EXPECT_EQ(settingsPathToRead(l.installedBin, l.me), "");
    EXPECT_EQ(settingsPathToWrite(l.installedBin, l.me), mine);
    ASSERT_TRUE(writeSettingsFile(mine, StoredSettings{}));
    EXPECT_EQ(settingsPathToRead(l.installedBin, l.me), mine);

    // Only a folder of theirs, no file yet: still not mine to create in.
    fs::remove_all(l.config + "/howa");
    chownTo(l.config, kOther);
    EXPECT_EQ(settingsPathToWrite(l.installedBin, l.me), mine);
    EXPECT_FALSE(fs::exists(l.config + "/howa"));
}

#endif

}  // namespace
}  // namespace howa
