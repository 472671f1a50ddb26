// The main window's rules, once for every window toolkit: which control is
// enabled, visible and captioned how, in which state; what a press of the run
// buttons starts or stops; the small controls' reactions; the always-on-top
// switch; the settings kept at exit; the close question. A toolkit's window
// is the view: it forwards its events here and shows what it is told.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "batch_run.h"
#include "engine/archiver_port.h"
#include "engine/conversion.h"
#include "engine/user_surface.h"
#include "file_list_rules.h"
#include "main_window_design.h"
#include "settings/options_record.h"
#include "settings/settings_file.h"
#include "window_ports.h"

namespace howa {

struct ControlState {
    bool enabled = true;
    bool visible = true;
    std::string text;     // a button's caption, a text box's text
    std::string toolTip;
    int value = 0;        // a check box: 0 clear, 1 ticked, 2 greyed
};

// A control's state as the window is designed.
template <typename Id>
ControlState designState(const ControlDesign<Id>& d) {
    return {d.enabled, true, d.caption, d.toolTip, d.value};
}

// The always-on-top switch's colour is its state: green is on, the system's
// button face is off, and any other colour (from a settings file) counts as
// on for the windows that follow the switch, but is turned off by a click.
inline bool onTopGreen(int32_t colour) { return colour == kOnTopColour; }
inline bool onTopMode(int32_t colour) { return colour != kButtonFaceColour; }

// A run as the window's taskbar button shows it: nothing when idle, the
// run's share done while it works (a moving bar when its progress is not
// shown), held while the stop question is open, red when the run failed.
enum class TaskbarProgress { None, Normal, Indeterminate, Paused, Error };

// A run that took longer than this and ended while the user was elsewhere
// draws their eye back to the window.
inline constexpr std::chrono::seconds kLongRun{5};

// What the rules ask of the window.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void showControl(MainControl id, const ControlState& state) = 0;
    // The switch's back colour (kOnTopColour, kButtonFaceColour or a stored RGB).
    virtual void showOnTopColour(int32_t colour) = 0;
    // The main window into the topmost band or out of it.
    virtual void putOnTop(bool onTop) = 0;
    virtual void showProgress(int value) = 0;
    // After a missing output folder: the folder box, ready to be typed over.
    virtual void focusFolderText() = 0;
    // The taskbar button's progress, percent 0..100. Views without one ignore it.
    virtual void showTaskbarProgress(TaskbarProgress /*state*/, int /*percent*/) {}
    // Whether the window (or a window of its own, as a message box) is the active one.
    virtual bool windowActive() const { return true; }
    // The end of a long run while the window was not active: the taskbar
    // button flashes, where the desktop has one that can.
    virtual void drawAttention() {}
    // At the same moment: a desktop notification of how the run ended.
    virtual void notifyDesktop(const std::string& /*summary*/, const std::string& /*body*/) {}
};

// What a run needs besides the window and its list.
struct RunServices {
    ArchiverPort& archivers;
    const ConversionOptions& options;
    std::string tempFolder;
    std::string contactAddress;
};

class MainWindowRules : public RunHost {
public:
    MainWindowRules(MainWindowView& view, FileListRules& list, OptionsRecord& options);

    void setOptionsWindow(OptionsWindowPort* port) { options_ = port ? port : &noOptions_; }
    void setVersionWindow(VersionWindowPort* port) { version_ = port ? port : &noVersion_; }

    // The first start's values: output folder "C:\" (the home folder where
    // there are no drives), boxes clear, on top.
    void applyFirstRunValues();
    // Setting.ini: read from beside the program (or the user's configuration
    // folder) now, written at unload. Without this call nothing is written.
    void useSettingsFile(const std::string& programFolder);
    void applySettings(const StoredSettings& stored);
    StoredSettings storedSettings() const;

    // Events of the window.
    void boxClicked(MainControl box, int value);
    void folderTextEdited(const std::string& text);
    // The folder browser's answer ("" when cancelled).
    void folderChosen(const std::string& folder);
    void onTopClicked();
    void settingsMenu();
    void versionMenu();
    // Convert (true) or Restore pressed: starts a run and returns when it
    // has ended, or asks the running one to stop.
    void press(bool convert, UserSurface& ui, RunServices& services);
    // A close request; true when the window may close now (the rules have
    // unloaded then). During a run the answer Yes stops it first and
    // closePending() then says to close once press() has returned.
    bool closeRequested(UserSurface& ui);
    bool closePending() const { return closeAfterRun_ && !running_; }
    // The error reporter's follow-up of a message.
    void afterErrorMessage(int32_t number);
    // What the window's surface passes on while a run works: each progress
    // value it shows, and each message box around its opening and closing.
    void progressShown(int value);
    void messageOpening(const std::string& text);
    void messageClosed();
    // Saves the settings, leaves the topmost band and unloads the options
    // window; once.
    void unload();

    // RunHost
    void EnableRunControls() override;
    void runEnding(RunResult result, int32_t number) override;
    void DisableRunControls();

    const ControlState& control(MainControl id) const { return controls_[static_cast<size_t>(id)]; }
    int32_t onTopColour() const { return onTopColour_; }
    // The switch's colour as a settings file or a test sets it.
    void setOnTopColour(int32_t colour);
    bool running() const { return running_; }
    bool progressShown() const { return prgShow_; }
    TaskbarProgress taskbarState() const { return taskbar_; }
    // The extract command waits while a run works on the list.
    bool mayExtract() const { return !running_; }
    RunRequest currentRequest() const;
    // The clock runs are timed by (tests set their own).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    ControlState& state(MainControl id) { return controls_[static_cast<size_t>(id)]; }
    void show(MainControl id) { view_.showControl(id, control(id)); }
    void setEnabled(MainControl id, bool on);
    void setBox(MainControl box, int value);
    void setFolderText(const std::string& text);
    void chkPDisp_Click();
    void chkPrgShow_Click();
    void saveSettings();
    void showTaskbar(TaskbarProgress state, int percent);

    MainWindowView& view_;
    FileListRules& list_;
    OptionsRecord& record_;
    OptionsWindowPort noOptions_;
    VersionWindowPort noVersion_;
    OptionsWindowPort* options_ = &noOptions_;
    VersionWindowPort* version_ = &noVersion_;
    std::array<ControlState, kMainControlCount> controls_;
    int32_t onTopColour_ = kButtonFaceColour;
    bool prgShow_ = true;
    bool running_ = false;
    bool closeAfterRun_ = false;
    bool unloaded_ = false;
    bool useSettings_ = false;
    std::string programFolder_;

    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::time_point runStart_{};
    bool runConverts_ = true;
    TaskbarProgress taskbar_ = TaskbarProgress::None;
    TaskbarProgress beforePause_ = TaskbarProgress::None;
    int taskbarPercent_ = 0;
    int runFiles_ = 0;  // the most files the list held while the run worked
};

}  // namespace howa
