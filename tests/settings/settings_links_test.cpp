// Setting.ini where another user may have planted links: root running the
// window with that user's HOME (sudo keeping HOME) must neither read a file
// through a link nor write or create one where a link points. Folders the
// test owns stand in for /tmp and for root's folders; the owner and the
// link decide, not where a folder is.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for as long as the object lives and puts the earlier value back at
// the end. A variable that was not set before is handed back as an empty string.
struct Env {
    std::string name, saved;
    bool had;
    Env(const char* n, const std::string& value) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        // The value is copied because the pointer from getenv may no longer be valid once the
        // variable changes.
        if (had) saved = v;
        test::setEnvironment(n, value);
    }
    ~Env() { test::setEnvironment(name.c_str(), had ? saved : ""); }
};

// A secret that reads as settings (chkOverWrite=1), so reading it through a
// link shows in what the program takes for its settings.
const char* kSecret = "[fMainForm]\r\nchkOverWrite=1\r\nroot:$6$secret-hash:19000:0:99999:7:::\r\n";

// A complete set of folders for one case, with the environment pointing into it. The order of the
// members matters: the paths are built from root, so root comes first, and the two Env members
// come last, so the real environment is back before the folders go.
struct Scene {
    test::TempDir root;
    std::string installedBin = root.file("usr/bin"), portableBin = root.file("portable"), config = root.file("config"),
                home = root.file("home"), secret = root.file("etc/shadow"), tmpLike = root.file("tmp"),
                rootLike = root.file("usr/lib/howa");
    // Taken before homeVar changes HOME. The constructor then sets its home to the scene's folder,
    // and that stays so even when a case points HOME somewhere else.
    SettingsUser me = currentSettingsUser();
    Env xdg{"XDG_CONFIG_HOME", config};
    Env homeVar{"HOME", home};

    Scene() {
        // The user's howa folder is left out on purpose: each case makes it as a folder or a link,
        // or leaves it missing.
        for (const auto& d : {installedBin, portableBin, config, home, tmpLike, rootLike, root.file("etc")})
            fs::create_directories(d);
        // Open to everyone with the sticky bit set, the mode /tmp normally has.
        fs::permissions(tmpLike, fs::perms::all | fs::perms::sticky_bit);
        // The unnamed stream creates an empty marker file and closes it at once. The marker is
        // what sets the portable folder apart from the installed one.
        std::ofstream(portableBin + "/" + kPortableMarker);
        // Binary mode keeps the CRLF line ends as they are, so the file can later be compared with
        // kSecret byte for byte.
        std::ofstream(secret, std::ios::binary) << kSecret;
        me.home = home;
    }
    std::string userFolder() const { return config + "/howa"; }
    std::string ownHomeFile() const { return home + "/.config/howa/Setting.ini"; }
    // The names under the folders a link could lead a write into.
    std::vector<std::string> trapNames() const {
        std::vector<std::string> names;
        for (const auto& d : {tmpLike, rootLike, root.file("etc")})
            for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().string());
        // A directory is listed in no particular order, so the names are sorted to make two lists
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One arrangement of links and what has to follow from it. plant runs on a new Scene before any
// settings path is worked out. planted may be null, which skips the direct check, but keptAt is
// called without a test and has to be set.
struct LinkCase {
    const char* name;
    std::function<void(Scene&)> plant;
    bool portable;
    // A planted path read and written directly: nothing read, nothing written.
    std::function<std::string(const Scene&)> planted;
    // Where the settings are kept instead.
    std::function<std::string(const Scene&)> keptAt;
};

// Plants the links, then goes through what the program does: read the settings, choose a path,
// write, and read again at the next start. The names in the trap folders are taken after planting,
// so the planted links count as known and only a later addition makes a difference.
void expectPlantedLinksAreNotUsed(const LinkCase& c, Scene& s) {
    c.plant(s);
    const std::vector<std::string> trapsBefore = s.trapNames();
    const std::string program = c.portable ? s.portableBin : s.installedBin;

    // The secret holds chkOverWrite=1 and the default is 0, so a 1 here can only have come from
    // the secret.
    EXPECT_EQ(readSettingsFile(settingsPathToRead(program, s.me)).chkOverWrite, 0) << "the secret was read";
    StoredSettings mine;
    // Neither the secret nor the defaults have chkPDisp=1, so finding it at the end proves that
    // these settings were read back.
    mine.chkPDisp = 1;
    const std::string path = settingsPathToWrite(program, s.me);
    EXPECT_EQ(path, c.keptAt(s));
    if (!path.empty()) {
        EXPECT_TRUE(writeSettingsFile(path, mine));
    }
    if (c.planted) {
        // This goes round the choice of path: the reader and the writer have to refuse the planted
        // path by themselves, even when handed it directly.
        const std::string planted = c.planted(s);
        EXPECT_EQ(readSettingsFile(planted).chkOverWrite, 0) << planted;
        EXPECT_FALSE(writeSettingsFile(planted, mine)) << planted;
    }
    // The two checks catch different things: the first a write into the secret itself, the second
    // a file newly created where a link points.
    EXPECT_EQ(test::readFile(s.secret), kSecret);
    EXPECT_EQ(s.trapNames(), trapsBefore);
    // The settings written are the ones the next start reads.
    EXPECT_EQ(readSettingsFile(settingsPathToRead(program, s.me)).chkPDisp, 1);
}

TEST(SettingsLinks, PlantedLinksAreNeitherReadNorWrittenThrough) {
    // The expected places show the order of fallback: a refused portable folder gives way to the
    // howa folder under XDG_CONFIG_HOME, and a refused howa folder gives way to .config/howa under
    // the user's home.
    const LinkCase cases[] = {
        {"the settings folder is a link to a /tmp-like folder holding a link to the secret",
         [](Scene& s) {
             // Two links in a row: the howa folder leads into tmpLike, and Setting.ini there leads
             // on to the secret. A check of the last name alone would miss the first link.
             fs::create_symlink(s.secret, s.tmpLike + "/Setting.ini");
             fs::create_symlink(s.tmpLike, s.userFolder());
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
        {"the settings folder is a link to a root-like folder",
         [](Scene& s) { fs::create_symlink(s.rootLike, s.userFolder()); }, false,
         [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
        {"Setting.ini is a link to the secret",
         [](Scene& s) {
             fs::create_directory(s.userFolder());
             fs::create_symlink(s.secret, s.userFolder() + "/Setting.ini");
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
        {"Setting.ini is a link to a root-like folder",
         [](Scene& s) {
             fs::create_directory(s.userFolder());
             fs::create_symlink(s.rootLike, s.userFolder() + "/Setting.ini");
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
        {"Setting.ini is a dangling link into a root-like folder",
         [](Scene& s) {
             fs::create_directory(s.userFolder());
             // The target does not exist, so a plain open for writing would create it in the
             // root-like folder. The list of trap names would then have one entry more.
             fs::create_symlink(s.rootLike + "/Setting.ini", s.userFolder() + "/Setting.ini");
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
        {"Setting.ini is a second name of the secret (a hard link)",
         [](Scene& s) {
             fs::create_directory(s.userFolder());
             // A hard link is not a link to be followed but a regular file sharing its bytes with
             // the secret. The path stays in use, so the write must put a new file under the name
             // instead of changing the shared bytes. planted is null because writing to this path
             // has to succeed.
             fs::create_hard_link(s.secret, s.userFolder() + "/Setting.ini");
         },
         false, nullptr, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; }},
        {"the portable copy's Setting.ini is a link to the secret",
         [](Scene& s) { fs::create_symlink(s.secret, s.portableBin + "/Setting.ini"); }, true,
         [](const Scene& s) { return s.portableBin + "/Setting.ini"; },
         [](const Scene& s) { return s.userFolder() + "/Setting.ini"; }},
        {"the portable copy's Setting.ini is a dangling link",
         [](Scene& s) { fs::create_symlink(s.rootLike + "/Setting.ini", s.portableBin + "/Setting.ini"); }, true,
         [](const Scene& s) { return s.portableBin + "/Setting.ini"; },
         [](const Scene& s) { return s.userFolder() + "/Setting.ini"; }},
        {"the settings file's folder may be written by anyone",
         [](Scene& s) {
             fs::create_directory(s.userFolder());
             // There is no link here. Anyone could plant one in such a folder later, so the folder
             // is refused before a file exists in it.
             fs::permissions(s.userFolder(), fs::perms::all);
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Scene for each case: the folders, links and environment of the case before are
        // gone.
        Scene s;
        expectPlantedLinksAreNotUsed(c, s);
    }
}

// A configuration kept elsewhere through a link of the user's own to a
// folder of theirs is still theirs.
TEST(SettingsLinks, MyOwnLinkAboveTheSettingsFolderIsFollowed) {
    // Here the link stands one level above the howa folder and belongs to the user running the
    // test. In the cases above the howa folder or Setting.ini was itself the link.
    Scene s;
    const std::string elsewhere = s.root.file("dotfiles/config");
    fs::create_directories(elsewhere);
    // remove takes away a folder only when it is empty, which config still is here. The link then
    // gets the same name, so XDG_CONFIG_HOME stays right.
    fs::remove(s.config);
    fs::create_symlink(elsewhere, s.config);
    StoredSettings mine;
    mine.chkPDisp = 1;
    const std::string path = settingsPathToWrite(s.installedBin, s.me);
    ASSERT_EQ(path, s.userFolder() + "/Setting.ini");
    ASSERT_TRUE(writeSettingsFile(path, mine));
    // The path is still spelled through the link, and this shows that the file really arrived in
    // the folder behind it.
    EXPECT_TRUE(fs::is_regular_file(elsewhere + "/howa/Setting.ini"));
    EXPECT_EQ(readSettingsFile(settingsPathToRead(s.installedBin, s.me)).chkPDisp, 1);
}

// Giving a file to another user needs root. A skip in SetUp keeps the test body from running, so
// an ordinary run reports a skip, not a failure.
class SettingsLinksAsRoot : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "giving a file or a link to another user needs root";
    }
};

// Used both as user and as group number. No account has to exist for it, since lchown takes bare
// numbers.
constexpr unsigned kOther = 4242;

// lchown changes the owner of a link itself, where chown would follow it and give away the target.
// A failed assertion leaves only this helper, so the case still runs on.
void giveAway(const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kOther, kOther), 0) << path; }

// Root with another user's HOME or XDG_CONFIG_HOME: what that user owns on
// the way is theirs, however it looks.
TEST_F(SettingsLinksAsRoot, AnotherUsersFoldersAndLinksOnTheWayAreNotUsed) {
    const LinkCase cases[] = {
        {"their configuration folder is their link to a root-like folder",
         [](Scene& s) {
             // Built like the link in MyOwnLinkAboveTheSettingsFolderIsFollowed, apart from its
             // owner. That alone turns a link that is followed into one that is not.
             fs::remove(s.config);
             fs::create_symlink(s.rootLike, s.config);
             giveAway(s.config);
         },
         false, nullptr, [](const Scene& s) { return s.ownHomeFile(); }},
        {"their configuration folder holds no settings folder yet",
         [](Scene& s) { giveAway(s.config); }, false, nullptr, [](const Scene& s) { return s.ownHomeFile(); }},
        {"their home holds no configuration folder yet",
         [](Scene& s) {
             const std::string theirHome = s.root.file("their-home");
             fs::create_directory(theirHome);
             giveAway(theirHome);
             // With XDG_CONFIG_HOME empty, the way to the settings leads through HOME, which now
             // names their folder. The expected file is still under the scene's home, because that
             // comes from me.home and not from the variable. The Env members of the Scene put both
             // variables back.
             test::setEnvironment("XDG_CONFIG_HOME", "");
             test::setEnvironment("HOME", theirHome);
         },
         false, nullptr, [](const Scene& s) { return s.ownHomeFile(); }},
        {"their Setting.ini in a settings folder of mine",
         [](Scene& s) {
             fs::create_directory(s.userFolder());
             // A real copy, not a link, so only its owner speaks against it. Read all the same, it
             // would show as chkOverWrite=1.
             fs::copy_file(s.secret, s.userFolder() + "/Setting.ini");
             giveAway(s.userFolder() + "/Setting.ini");
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
        {"their settings folder is a link to my folder",
         [](Scene& s) {
             // The folder behind the link belongs to the user running the test, and only the link
             // is given away: the owner of the link counts as well as that of its target.
             fs::create_symlink(s.rootLike, s.userFolder());
             giveAway(s.userFolder());
         },
         false, [](const Scene& s) { return s.userFolder() + "/Setting.ini"; },
         [](const Scene& s) { return s.ownHomeFile(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        expectPlantedLinksAreNotUsed(c, s);
        // Looking for settings must not leave folders behind in a home that is not used. In the
        // cases that make no their-home this holds by itself.
        EXPECT_FALSE(fs::exists(s.root.file("their-home/.config")));
    }
}

}  // namespace
}  // namespace howa

#endif
