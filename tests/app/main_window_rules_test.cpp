// The main window's rules over a fake view: every control's state through a
// run, the run buttons' press rules, the small controls, the always-on-top
// switch, the version menu, the settings kept at exit and the close question.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/core/main_window_rules.h"
#include "settings/settings_location.h"
#include "app/core/record_options.h"
#include "engine/errors.h"
#include "fake_views.h"
#include "support/fake_archivers.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using C = MainControl;

// The surface as a window implements it: what it shows of a run is passed
// on to the window's rules.
class WindowSurface : public test::ScriptedSurface {
public:
    MainWindowRules* rules = nullptr;
    // Called with each message while it is open.
    std::function<void(const std::string&)> onMessage;

    void setProgress(int value) override {
        ScriptedSurface::setProgress(value);
        rules->progressShown(value);
    }
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        rules->messageOpening(text);
        if (onMessage) onMessage(text);
        const MsgAnswer answer = ScriptedSurface::message(text, buttons, icon);
        rules->messageClosed();
        return answer;
    }
};

struct Window {
    test::FakeMainView view;
    test::FakeListBox box;
    FileListRules list{box};
    OptionsRecord record;
    MainWindowRules rules{view, list, record};
    test::RecordingWindows windows;
    WindowSurface ui;
    test::FakeArchivers archivers;
    test::TempDir dir, temp;

    Window() {
        record.pblnOptCmpDec = false;  // standard conversion: no archiver involved
        record.pblnOptNormalDec = true;
        rules.setOptionsWindow(&windows);
        rules.setVersionWindow(&windows);
        rules.applyFirstRunValues();
        ui.rules = &rules;
    }
    void press(bool convert) {
        RecordOptions options(record);
        RunServices services{archivers, options, temp.folder(), "me@example.org"};
        rules.press(convert, ui, services);
    }
    // Enabled state of every control, as the view shows it, as letters:
    // E cmdEnc, D cmdDec, P chkPDisp, O chkOverWrite, T txtFileDisp,
    // S cmdSHWFolder, G chkPrgShow; "-" for a disabled one.
    std::string enabled() const {
        const std::pair<C, char> letters[] = {{C::cmdEnc, 'E'},       {C::cmdDec, 'D'},      {C::chkPDisp, 'P'},
                                              {C::chkOverWrite, 'O'}, {C::txtFileDisp, 'T'}, {C::cmdSHWFolder, 'S'},
                                              {C::chkPrgShow, 'G'}};
        std::string s;
        for (const auto& [id, letter] : letters) s += view.of(id).enabled ? letter : '-';
        return s;
    }
};

// The states while checking, while processing and after the run, for both
// runs and with the output folder box ticked or not.
TEST(MainWindowRun, ControlsThroughARun) {
    const struct {
        bool convert;
        int pDisp;
        const char* during;  // while checking and while processing
        const char* after;
    } rows[] = {
        {true, 0, "E------", "EDPO--G"},
        {true, 1, "E---T--", "EDPOTSG"},
        {false, 0, "-D-----", "EDPO--G"},
        {false, 1, "-D--T--", "EDPOTSG"},
    };
    for (const auto& r : rows) {
        Window w;
        w.rules.boxClicked(C::chkPDisp, r.pDisp);
        if (r.pDisp) w.rules.folderTextEdited(w.dir.folder());
        std::string file = w.dir.write("a.doc", std::string(5000, 'x'));
        if (!r.convert) {
            w.list.append(file);
            w.press(true);  // a converted file to restore
            file = w.dir.file("a_E.txt");
            w.ui.messages.clear();
            w.ui.captions.clear();
        }
        w.list.append(file);
        std::vector<std::string> seen;
        const C own = r.convert ? C::cmdEnc : C::cmdDec;
        w.ui.onCaption = [&](const std::string& caption) {
            if (caption == "ホワリン-ファイルチェック中・・・") seen.push_back("checking " + w.enabled());
        };
        w.ui.onPump = [&](test::ScriptedSurface&, int) {
            if (seen.size() == 1) {
                seen.push_back("processing " + w.enabled());
                EXPECT_EQ(w.view.of(own).text, "中止");
                EXPECT_EQ(w.view.of(own).toolTip, "いつでも中止できます。");
                EXPECT_TRUE(w.rules.running());
                EXPECT_FALSE(w.rules.mayExtract());
            }
        };
        w.box.extent = -1;
        w.press(r.convert);
        EXPECT_EQ(seen, (std::vector<std::string>{std::string("checking ") + r.during,
                                                  std::string("processing ") + r.during}))
            << r.convert << r.pDisp;
        EXPECT_EQ(w.enabled(), r.after);
        EXPECT_EQ(w.view.of(C::cmdEnc).text, "変換(&E)");
        EXPECT_EQ(w.view.of(C::cmdEnc).toolTip, "リスト上のファイルを変換します。");
        EXPECT_EQ(w.view.of(C::cmdDec).text, "復元(&D)");
        EXPECT_EQ(w.view.of(C::cmdDec).toolTip, "リスト上のファイルを復元します。");
        EXPECT_EQ(w.view.progress.back(), 0);
        EXPECT_EQ(w.box.extent, 0);
        EXPECT_FALSE(w.rules.running());
        EXPECT_EQ(w.ui.texts().back(), r.convert ? "変換終了" : "復元終了");
        EXPECT_EQ(w.ui.captions.front(), "ホワリン-ファイルチェック中・・・");
        EXPECT_EQ(w.ui.captions[1], "ホワリン-ファイルチェック終了");
        EXPECT_EQ(w.ui.captions.back().rfind("ホワリン-", 0), 0u);
    }
}

// A run that took a while in a window the user left is told on the desktop
// when it ends, and the taskbar shows the run while it goes on.
TEST(MainWindowRun, LongRunsInALeftWindowAreToldOnTheDesktop) {
    const struct {
        int seconds;  // the run's length by the clock
        bool active;
        bool convert;
        bool stop;
        std::vector<std::string> notes;
    } rows[] = {
        {6, false, true, false, {"ホワリン: 変換終了"}},
        {6, false, false, false, {"ホワリン: 復元終了"}},
        {30, false, true, true, {"ホワリン: 中止されました。"}},
        {5, false, true, false, {}},  // short: the user sees the message anyway
        {60, true, true, false, {}},  // watched
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.seconds);
        Window w;
        std::string file = w.dir.write("a.doc", std::string(5000, 'x'));
        if (!r.convert) {
            w.list.append(file);
            w.press(true);
            file = w.dir.file("a_E.txt");
            w.view.taskbar.clear();
        }
        w.list.append(file);
        int calls = 0;
        const auto start = std::chrono::steady_clock::now();
        w.rules.setClock([&] { return start + std::chrono::seconds(calls++ ? r.seconds : 0); });
        w.view.active = r.active;
        w.ui.onPump = [&](test::ScriptedSurface& s, int) {
            if (r.stop && s.messages.empty()) s.setCancelRequested(true);
        };
        w.press(r.convert);
        EXPECT_EQ(w.view.notes, r.notes);
        ASSERT_FALSE(w.view.taskbar.empty());
        EXPECT_EQ(w.view.taskbar.front(), "normal 0");
        EXPECT_EQ(w.view.taskbar.back(), "none 0");
        EXPECT_FALSE(w.rules.running());
    }
}

// A press checks the list, then the folder, then whether a run is going on.
TEST(MainWindowRun, PressRefusalsComeBeforeTheStopRequest) {
    Window w;
    w.press(true);
    EXPECT_EQ(w.ui.texts(), std::vector<std::string>{"リストにファイルを追加してください。"});
    w.list.append(w.dir.write("a.doc", std::string(100000, 'x')));
    w.list.append(w.dir.write("b.doc", std::string(100000, 'y')));
    w.rules.boxClicked(C::chkPDisp, 1);
    w.rules.folderTextEdited("");
    w.ui.messages.clear();
    w.press(true);
    EXPECT_EQ(w.ui.texts(), std::vector<std::string>{"出力先を入力してください。"});
    EXPECT_EQ(w.enabled(), "EDPOTSG");

    // During the run: an emptied folder box refuses the stop press, a filled
    // one makes it a stop request.
    w.rules.folderTextEdited(w.dir.folder());
    w.ui.messages.clear();
    w.ui.answers = {MsgAnswer::Yes};  // really stop
    bool asked = false;
    w.ui.onPump = [&](test::ScriptedSurface& ui, int n) {
        if (n != 1) return;
        w.rules.folderTextEdited("");
        w.press(true);
        EXPECT_FALSE(ui.cancelRequested());
        w.rules.folderTextEdited(w.dir.folder());
        w.press(false);  // the other button is disabled: its press changes nothing
        EXPECT_FALSE(ui.cancelRequested());
        w.press(true);
        asked = ui.cancelRequested();
    };
    w.press(true);
    EXPECT_TRUE(asked);
    EXPECT_EQ(w.ui.texts(), (std::vector<std::string>{"出力先を入力してください。", "本当に中止しますか？",
                                                      "中止されました。"}));
    EXPECT_EQ(w.ui.captions.back(), "ホワリン-中止されました。");
    EXPECT_EQ(w.enabled(), "EDPOTSG");
}

// The taskbar button shows the whole run, not the file being worked on:
// with two files of one size it stays in the first half while the first is
// worked on, in the second half after, and never goes back (the bar drops to
// 0 between files). With the progress not shown, a moving bar.
TEST(MainWindowTaskbar, FollowsTheWholeRunAndIsClearedAtItsEnd) {
    for (const int prgShow : {0, 1}) {
        Window w;
        w.rules.boxClicked(C::chkPrgShow, prgShow);
        w.list.append(w.dir.write("a.doc", std::string(300000, 'x')));
        w.list.append(w.dir.write("b.doc", std::string(300000, 'y')));
        std::vector<std::pair<int, int>> atPumps;  // files left, the taskbar's share
        w.ui.onPump = [&](test::ScriptedSurface&, int) {
            const std::string& now = w.view.taskbar.back();
            if (now.rfind("normal ", 0) == 0) atPumps.emplace_back(w.list.count(), std::stoi(now.substr(7)));
        };
        w.press(true);
        ASSERT_EQ(w.ui.texts().back(), "変換終了");
        const std::vector<std::string>& seen = w.view.taskbar;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "none 0");
        EXPECT_EQ(w.rules.taskbarState(), TaskbarProgress::None);
        if (prgShow == 1) {
            EXPECT_EQ(seen, (std::vector<std::string>{"moving 0", "none 0"}));
            EXPECT_TRUE(atPumps.empty());
            continue;
        }
        EXPECT_EQ(seen.front(), "normal 0");
        int last = 0;
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            ASSERT_EQ(seen[i].rfind("normal ", 0), 0u) << seen[i];
            const int percent = std::stoi(seen[i].substr(7));
            EXPECT_GE(percent, last) << seen[i];
            last = percent;
        }
        EXPECT_GE(last, 99);
        ASSERT_FALSE(atPumps.empty());
        EXPECT_EQ(atPumps.front().first, 2);
        EXPECT_EQ(atPumps.back().first, 1);
        for (const auto& [left, percent] : atPumps) EXPECT_TRUE(left == 2 ? percent <= 50 : percent >= 50) << percent;
    }
}

// Held while the stop question is open, whatever the answer; red only for a
// failure, not for the user's own "no further"; cleared once the end
// message is answered.
TEST(MainWindowTaskbar, PausedWhileAskedAndRedOnAFailure) {
    const struct {
        const char* name;
        MsgAnswer stop;  // the answer to the stop question; Ok for none asked
        bool missingFolder;
        bool missingFile;
        const char* during;  // what the taskbar showed while the question or the end message was open
        bool error;
    } rows[] = {
        {"stop answered no", MsgAnswer::No, false, false, "paused", false},
        {"stop answered yes", MsgAnswer::Yes, false, false, "paused", false},
        {"missing output folder", MsgAnswer::Ok, true, false, "error 100", true},
        // asked while the files are checked
        {"declined to go on", MsgAnswer::Ok, false, true, "normal 0", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Window w;
        w.list.append(w.dir.write("a.doc", std::string(300000, 'x')));
        if (r.missingFile) {
            w.list.append(w.dir.file("gone.doc"));
            w.ui.answers = {MsgAnswer::No};  // 続行しますか？
        }
        if (r.missingFolder) {
            w.rules.boxClicked(C::chkPDisp, 1);
            w.rules.folderTextEdited(w.dir.file("no such folder"));
        }
        if (r.stop != MsgAnswer::Ok) {
            w.ui.answers = {r.stop};
            w.ui.onPump = [&](test::ScriptedSurface&, int n) {
                if (n == 1) w.press(true);
            };
        }
        std::vector<std::string> atMessages;
        w.ui.onMessage = [&](const std::string&) { atMessages.push_back(w.view.taskbar.back()); };
        w.press(true);
        ASSERT_FALSE(atMessages.empty());
        if (r.stop != MsgAnswer::Ok) {
            ASSERT_EQ(w.ui.texts().front(), "本当に中止しますか？");
            EXPECT_EQ(atMessages.front().rfind("paused ", 0), 0u) << atMessages.front();
            // Answered, the run goes on as it was shown before the question.
            const std::string percent = atMessages.front().substr(7);
            const auto paused = std::find(w.view.taskbar.begin(), w.view.taskbar.end(), atMessages.front());
            ASSERT_NE(paused + 1, w.view.taskbar.end());
            EXPECT_EQ(*(paused + 1), "normal " + percent);
        } else {
            EXPECT_EQ(atMessages.back(), r.during);
        }
        const bool red = std::any_of(w.view.taskbar.begin(), w.view.taskbar.end(),
                                     [](const std::string& s) { return s.rfind("error", 0) == 0; });
        EXPECT_EQ(red, r.error);
        EXPECT_EQ(w.view.taskbar.back(), "none 0");
    }
}

// Only a run that took longer than kLongRun and ended while the window was
// not active draws the user's eye; a failure counts as an end.
TEST(MainWindowTaskbar, ALongRunEndingUnseenDrawsAttention) {
    const struct {
        int seconds;
        bool active;
        bool fails;
        int attention;
    } rows[] = {
        {6, false, false, 1}, {6, true, false, 0}, {5, false, false, 0},
        {1, false, false, 0}, {6, false, true, 1},
    };
    for (const auto& r : rows) {
        Window w;
        const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        auto now = start;
        w.rules.setClock([&] { return now; });
        w.view.active = r.active;
        w.list.append(w.dir.write("a.doc", std::string(300000, 'x')));
        if (r.fails) {
            w.rules.boxClicked(C::chkPDisp, 1);
            w.rules.folderTextEdited(w.dir.file("no such folder"));
        }
        w.ui.onCaption = [&](const std::string& caption) {
            if (caption == "ホワリン-ファイルチェック終了") now = start + std::chrono::seconds(r.seconds);
        };
        w.press(true);
        EXPECT_EQ(w.view.attention, r.attention) << r.seconds << r.active << r.fails;
    }
}

TEST(MainWindowSmallControls, FolderBoxAndProgressBox) {
    const struct {
        C box;
        int value;
        bool folderControls;  // txtFileDisp and cmdSHWFolder enabled
        bool barShown;
    } rows[] = {
        {C::chkPDisp, 1, true, true},  {C::chkPDisp, 0, false, true},  {C::chkPDisp, 2, false, true},
        {C::chkPrgShow, 1, false, false}, {C::chkPrgShow, 0, false, true}, {C::chkPrgShow, 2, false, true},
    };
    for (const auto& r : rows) {
        Window w;
        w.rules.boxClicked(r.box, r.value);
        EXPECT_EQ(w.view.of(C::txtFileDisp).enabled, r.folderControls);
        EXPECT_EQ(w.view.of(C::cmdSHWFolder).enabled, r.folderControls);
        EXPECT_EQ(w.view.of(C::picPrgSep).visible, r.barShown);
        EXPECT_EQ(w.rules.progressShown(), r.barShown);
        EXPECT_EQ(w.rules.currentRequest().showProgress, r.barShown);
    }
    // Greyed changes nothing: ticked, then greyed, keeps the folder controls.
    Window w;
    w.rules.boxClicked(C::chkPDisp, 1);
    w.rules.boxClicked(C::chkPDisp, 2);
    EXPECT_TRUE(w.view.of(C::cmdSHWFolder).enabled);
    EXPECT_FALSE(w.rules.currentRequest().specifyDestination);
    // The folder browser: an answer replaces the text, a cancel keeps it.
    w.rules.folderChosen("/srv/out");
    w.rules.folderChosen("");
    EXPECT_EQ(w.view.of(C::txtFileDisp).text, "/srv/out");
    EXPECT_EQ(w.rules.currentRequest().destinationText, "/srv/out");
}

// Green is on, the button face off; any other colour is turned off first.
TEST(MainWindowOnTop, TheSwitchAndItsColours) {
    const struct {
        int32_t start;
        std::vector<bool> clicks;  // the state after each click
    } rows[] = {
        {kOnTopColour, {false, true, false}},
        {kButtonFaceColour, {true, false}},
        {0, {false, true}},
        {0x123456, {false, true}},
    };
    for (const auto& r : rows) {
        Window w;
        w.rules.setOnTopColour(r.start);
        EXPECT_EQ(w.view.colour, r.start);
        w.view.onTop.clear();
        w.windows.calls.clear();
        std::vector<std::string> options;
        for (bool on : r.clicks) {
            w.rules.onTopClicked();
            EXPECT_EQ(w.rules.onTopColour(), on ? kOnTopColour : kButtonFaceColour);
            EXPECT_EQ(w.view.colour, w.rules.onTopColour());
            options.push_back(on ? "options on top" : "options not on top");
        }
        EXPECT_EQ(w.view.onTop, r.clicks);
        EXPECT_EQ(w.windows.calls, options);
    }
}

TEST(MainWindowOnTop, VersionWindowLeavesTheBandWhileOpen) {
    const struct {
        int32_t colour;
        std::vector<bool> onTop;
        std::vector<std::string> calls;
    } rows[] = {
        {kOnTopColour, {false, true}, {"version window", "options on top"}},
        {0, {false, true}, {"version window", "options on top"}},  // any colour but the button face
        {kButtonFaceColour, {}, {"version window"}},
    };
    for (const auto& r : rows) {
        Window w;
        w.rules.setOnTopColour(r.colour);
        w.view.onTop.clear();
        w.windows.calls.clear();
        w.rules.versionMenu();
        EXPECT_EQ(w.view.onTop, r.onTop) << r.colour;
        EXPECT_EQ(w.windows.calls, r.calls) << r.colour;
    }
}

TEST(MainWindowLife, FirstRunValues) {
    Window w;
    EXPECT_EQ(w.view.of(C::txtFileDisp).text, firstRunFolder());
    for (C box : {C::chkPDisp, C::chkOverWrite, C::chkPrgShow}) EXPECT_EQ(w.view.of(box).value, 0);
    EXPECT_EQ(w.enabled(), "EDPO--G");
    EXPECT_TRUE(w.view.of(C::picPrgSep).visible);
    EXPECT_EQ(w.view.onTop, std::vector<bool>{true});
    EXPECT_EQ(w.view.colour, kOnTopColour);
    EXPECT_TRUE(w.windows.calls.empty());  // no options window
}

// Restored boxes run their reactions; the colour is restored as it was and
// only green puts the window on top; what is saved is what the view shows.
TEST(MainWindowLife, SettingsAppliedAndKept) {
    Window w;
    StoredSettings s;
    s.chkOverWrite = 1;
    s.chkPDisp = 1;
    s.chkPrgShow = 1;
    s.txtFileDisp = "/data/出力";
    s.cmdOnTop = 0;
    s.gblnOptionFormShow = true;
    s.options.pintChkSelectCmp = 1;
    w.view.onTop.clear();
    w.rules.applySettings(s);
    EXPECT_EQ(w.enabled(), "EDPOTSG");
    EXPECT_FALSE(w.view.of(C::picPrgSep).visible);
    EXPECT_EQ(w.view.of(C::txtFileDisp).text, "/data/出力");
    EXPECT_EQ(w.view.colour, 0);
    EXPECT_EQ(w.view.onTop, std::vector<bool>{false});
    EXPECT_EQ(w.record.pintChkSelectCmp, 1);
    EXPECT_EQ(w.windows.calls, std::vector<std::string>{"showDocked"});

    const StoredSettings kept = w.rules.storedSettings();
    EXPECT_EQ(kept.chkOverWrite, 1);
    EXPECT_EQ(kept.chkPDisp, 1);
    EXPECT_EQ(kept.chkPrgShow, 1);
    EXPECT_EQ(kept.txtFileDisp, "/data/出力");
    EXPECT_EQ(kept.cmdOnTop, 0);
    EXPECT_TRUE(kept.gblnOptionFormShow);
    w.windows.open = false;  // closed by the user since
    EXPECT_FALSE(w.rules.storedSettings().gblnOptionFormShow);
}

// Setting.ini beside the program: read at the start, written once at unload,
// after which the window leaves the band and the options window goes.
TEST(MainWindowLife, UnloadWritesTheSettingsOnce) {
    Window w;
    w.dir.write(kPortableMarker, "");  // a portable folder keeps Setting.ini beside the program
    w.rules.useSettingsFile(w.dir.folder());  // none there yet: the first-run values stay
    EXPECT_EQ(w.view.colour, kOnTopColour);
    w.rules.boxClicked(C::chkOverWrite, 1);
    w.view.onTop.clear();
    w.rules.unload();
    w.rules.unload();
    EXPECT_EQ(w.view.onTop, std::vector<bool>{false});
    EXPECT_EQ(w.windows.calls, std::vector<std::string>{"unload"});
    const StoredSettings s = readSettingsFile(w.dir.file("Setting.ini"));
    EXPECT_EQ(s.chkOverWrite, 1);
    EXPECT_EQ(s.cmdOnTop, kOnTopColour);

    Window again;
    again.rules.useSettingsFile(w.dir.folder());
    EXPECT_EQ(again.view.of(C::chkOverWrite).value, 1);
}

TEST(MainWindowLife, CloseQuestion) {
    const struct {
        bool entries;
        std::deque<MsgAnswer> answers;
        bool closes;
        size_t questions;
    } rows[] = {
        {false, {}, true, 0},
        {true, {MsgAnswer::No}, false, 1},
        {true, {MsgAnswer::Yes}, true, 1},
    };
    for (const auto& r : rows) {
        Window w;
        if (r.entries) w.list.append("/x/a.doc");
        w.ui.answers = r.answers;
        EXPECT_EQ(w.rules.closeRequested(w.ui), r.closes);
        EXPECT_EQ(w.ui.messages.size(), r.questions);
        if (r.questions) {
            EXPECT_EQ(w.ui.texts()[0], "リストに項目が残っています。終了しますか？");
        }
        EXPECT_EQ(w.windows.calls, r.closes ? std::vector<std::string>{"unload"} : std::vector<std::string>{});
        EXPECT_EQ(w.list.count(), r.entries ? 1 : 0);
    }
}

// Closing during a run stops it first; the window closes once it has ended.
TEST(MainWindowLife, CloseDuringARunWaitsForItsEnd) {
    Window w;
    w.list.append(w.dir.write("a.doc", std::string(100000, 'x')));
    w.list.append(w.dir.write("b.doc", std::string(100000, 'y')));
    w.ui.onPump = [&](test::ScriptedSurface& ui, int n) {
        if (n != 1) return;
        EXPECT_FALSE(w.rules.closeRequested(ui));  // Yes to quit, then Yes to stop
        EXPECT_TRUE(ui.cancelRequested());
        EXPECT_FALSE(w.rules.closePending());
    };
    w.press(true);
    EXPECT_TRUE(w.rules.closePending());
    EXPECT_TRUE(w.rules.closeRequested(w.ui));
    EXPECT_EQ(w.list.count(), 1);  // the stopped file is gone, the next stays
    EXPECT_EQ(w.windows.calls, std::vector<std::string>{"unload"});
}

TEST(MainWindowLife, ErrorFollowUps) {
    Window w;
    w.rules.afterErrorMessage(errPathNotFound);
    w.rules.afterErrorMessage(errNoCompressKind);
    w.rules.afterErrorMessage(errFileNotFound);
    EXPECT_EQ(w.view.folderFocus, 1);
    EXPECT_EQ(w.windows.calls, std::vector<std::string>{"showForCompressKind"});
}

}  // namespace
}  // namespace howa
