// Saving Setting.ini: the whole file in one rename, so a save cut short
// leaves the old file or the new one; and a mode no wider than 0600, the
// umask and the file it replaces allow.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

namespace fs = std::filesystem;

// umask(2) returns the mask it replaces, so one call both sets the new mask and saves the old. The
// mask belongs to the whole process; without the restore it would leak into the next case and into
// later tests.
struct Umask {
    mode_t saved;
    explicit Umask(mode_t m) : saved(::umask(m)) {}
    ~Umask() { ::umask(saved); }
};

// The masking drops the file type bits and keeps the permission bits. A failed lstat gives -1,
// which matches no expected mode, so a missing file fails the comparison.
int modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(SettingsSave, WrittenModeIsNoWiderThan0600TheUmaskAndThePreviousFile) {
    // Each expected mode is 0600 with the umask bits taken out, then cut down to the previous
    // file's bits. With umask 0277, 0600 loses the owner's write and leaves 0400; a previous 0200
    // leaves 0200, while a previous 0644 still gives 0600.
    const struct {
        const char* name;
        mode_t umask;
        int previous;  // -1: no file yet
        int expected;
    } cases[] = {
        {"first save, usual umask", 022, -1, 0600},
        {"first save, no umask", 0, -1, 0600},
        {"first save, a umask that takes the owner's write", 0277, -1, 0400},
        {"a file an older version left readable by all", 022, 0644, 0600},
        {"a file readable by the group", 0, 0640, 0600},
        {"a private file", 022, 0600, 0600},
        {"a file the user keeps narrower", 0, 0200, 0200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("Setting.ini");
        if (c.previous >= 0) {
            dir.write("Setting.ini", "[fMainForm]\r\nchkPDisp=1\r\n");
            ::chmod(path.c_str(), static_cast<mode_t>(c.previous));
        }
        // Set only after the previous file is in place, so the mask affects the save alone.
        Umask mask(c.umask);
        ASSERT_TRUE(writeSettingsFile(path, StoredSettings{}));
        EXPECT_EQ(modeOf(path), c.expected);
    }
}

// What happened to the name Setting.ini in the folder during one save.
std::vector<uint32_t> eventsOnTheFile(const std::string& folder, const std::function<void()>& save) {
    // Non-blocking, so the read loop below ends once the queue is empty instead of waiting for
    // further events.
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The save is not run in this case, and the empty list cannot pass for a single rename.
    if (fd < 0) return {};
    ::inotify_add_watch(fd, folder.c_str(),
                        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB);
    // The watch is on the folder because a rename puts another file under the name. Events queue
    // up while the save runs, so reading them afterwards loses no order.
    save();
    std::vector<uint32_t> events;
    alignas(inotify_event) char buf[1 << 16];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // Events on a temporary file carry its own name and are dropped here; a record without
            // a name concerns the folder itself.
            if (e->len > 0 && std::string(e->name) == "Setting.ini") events.push_back(e->mask);
            // Records vary in size: len counts the name with its padding, so the next header
            // starts right after it.
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(fd);
    return events;
}

TEST(SettingsSave, OneSaveIsOneRenameOfTheWholeFile) {
    const struct {
        const char* name;
        const char* before;  // nullptr: no file yet
    } cases[] = {
        {"first save", nullptr},
        {"over the last save", "[fMainForm]\r\nchkOverWrite=1\r\n[fOptionForm]\r\noptCmpDec=False\r\n"},
        {"over a file with keys of others", "; mine\r\n[other]\r\nkey=1\r\n[fMainForm]\r\nextra=2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("Setting.ini");
        // Written before the watch starts, so these events are not counted.
        if (c.before) dir.write("Setting.ini", c.before);
        StoredSettings s;
        s.chkPDisp = 1;
        bool ok = false;
        const std::vector<uint32_t> events = eventsOnTheFile(dir.path(), [&] { ok = writeSettingsFile(path, s); });
        EXPECT_TRUE(ok);
        // A write in place, a delete before the rename or a mode change after it would add an
        // event under this name and break the equality.
        EXPECT_EQ(events, std::vector<uint32_t>{IN_MOVED_TO});
        EXPECT_EQ(readSettingsFile(path).chkPDisp, 1);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"Setting.ini"});  // no partial file left
    }
}

// Two settings that differ in every key, so any mix of them shows.
StoredSettings settingsA() {
    StoredSettings s;
    s.chkOverWrite = 1;
    s.chkPDisp = 1;
    s.chkPrgShow = 1;
    s.txtFileDisp = "/a/出力";
    s.cmdOnTop = kOnTopColour;
    s.gblnOptionFormShow = true;
    s.options.pintChkSelectCmp = 1;
    s.options.pblnOptNormalDec = true;
    s.options.pblnOptCmpDec = false;
    s.options.pstrCmbKindCmp = "CAB32.DLL";
    s.options.pintChkSelectDisp = 1;
    s.options.pstrTxtPackFileDisp = "/a/解凍";
    return s;
}
StoredSettings settingsB() {
    StoredSettings s;
    s.chkOverWrite = 2;
    s.chkPDisp = 2;
    s.chkPrgShow = 2;
    s.txtFileDisp = "/b";
    s.cmdOnTop = kButtonFaceColour;
    s.gblnOptionFormShow = false;
    s.options.pintChkSelectCmp = 2;
    s.options.pblnOptNormalDec = false;
    s.options.pblnOptCmpDec = true;
    s.options.pstrCmbKindCmp = "UNLHA32.DLL";
    s.options.pintChkSelectDisp = 2;
    s.options.pstrTxtPackFileDisp = "/b/x";
    return s;
}

// A save killed at any moment (SIGKILL: nothing of ours runs) leaves one of
// the two whole files.
TEST(SettingsSave, KilledDuringASaveTheFileIsTheOldOrTheNewWhole) {
    test::TempDir dir, refs;
    const std::string path = dir.file("Setting.ini");
    ASSERT_TRUE(writeSettingsFile(refs.file("a.ini"), settingsA()));
    ASSERT_TRUE(writeSettingsFile(refs.file("b.ini"), settingsB()));
    const std::string a = test::readFile(refs.file("a.ini")), b = test::readFile(refs.file("b.ini"));
    // If both texts were equal, the check in the loop could not tell old from new.
    ASSERT_NE(a, b);
    std::mt19937 gen(20);
    int killedWithin = 0;
    for (int round = 0; round < 40; ++round) {
        // Starts each round from a whole A, whichever file the last kill left.
        ASSERT_TRUE(writeSettingsFile(path, settingsA()));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            (void)::write(ready[1], "x", 1);
            // Starts with B, so the first save already changes the file. The loop has no exit,
            // which keeps the child from returning into the test runner.
            for (bool useB = true;; useB = !useB) writeSettingsFile(path, useB ? settingsB() : settingsA());
        }
        ::close(ready[1]);
        char c;
        // Waits until the child is running, so the random delay of 0 to 3000 microseconds is not
        // used up by the fork.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(gen));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killedWithin += WIFSIGNALED(status);
        // The child has been reaped by now, so nothing can still be writing during this read.
        const std::string now = test::readFile(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ":\n" << now;
    }
    // Confirms that each child was ended by a signal while still saving.
    EXPECT_EQ(killedWithin, 40);
}

}  // namespace
}  // namespace howa

#endif
