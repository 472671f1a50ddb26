// frmMain: the program's window. It hosts the work list, the run buttons,
// the output folder and the progress bar, and is the user surface of every
// run started from it.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/core/main_window_rules.h"
#include "dpi_scale.h"
#include "engine/archiver_port.h"
#include "engine/user_surface.h"
#include "file_list_box.h"
#include "message_loop.h"
#include "message_service.h"
#include "progress_bar.h"
#include "settings/options_record.h"
#include "taskbar_button.h"
#include "tooltips.h"
#include "window_base.h"

namespace howa::win32 {

class FrmOptions;

inline constexpr const wchar_t* kMainClass = L"HowaMain";

// The view of the main window's rules: it forwards the controls' events to
// them and shows what they say; it is the user surface of its runs.
class FrmMain : public Window, public UserSurface, public MainWindowView {
public:
    // The options record lives as long as the program.
    FrmMain(MessageService& messages, OptionsRecord& record, MessageLoop& loop);
    ~FrmMain() override;

    // Creates the window (hidden) with its controls, the first-run values and
    // the archiver probe done.
    void load();
    // Setting.ini beside the program when it is there or that folder can be
    // written, else %APPDATA%\howa; read now, written at unload.
    void useSettingsFile(const std::string& programFolder);
    void show(int how = SW_SHOWNORMAL);

    void setOptionsWindow(FrmOptions* options);
    void setVersionWindow(VersionWindowPort* about) { rules_.setVersionWindow(about); }

    // UserSurface
    void setProgress(int value) override;
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void setCaption(const std::string& caption) override;
    void pumpEvents() override;
    void afterErrorMessage(int32_t number) override;

    // MainWindowView
    void showControl(MainControl id, const ControlState& state) override;
    void showOnTopColour(int32_t colour) override;
    void putOnTop(bool onTop) override;
    void showProgress(int value) override;
    void focusFolderText() override;
    void showTaskbarProgress(TaskbarProgress state, int percent) override;
    bool windowActive() const override;
    void drawAttention() override;

    void AddFilesToList(const std::vector<std::string>& paths);
    const TaskbarButton& taskbarButton() const { return taskbar_; }
    MainWindowRules& rules() { return rules_; }

    HWND control(int id) const { return GetDlgItem(hwnd(), id); }
    HWND control(MainControl id) const;
    FileListBox& fileList() { return lstFile_; }
    const ProgressBar& progressBar() const { return progress_; }
    std::string tooltipOf(int id) const { return tips_.text(control(id)); }
    const MainWindowRules& rules() const { return rules_; }
    int32_t onTopColour() const { return rules_.onTopColour(); }
    const std::string& contactAddress() const { return contact_; }

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void layout();

    // The shell's messages: the taskbar button, files from another copy.
    bool shellMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    void onCommand(int id, HWND control, UINT code);
    void onMove(int x, int y);
    void onSize(UINT state);
    void onDpiChanged(UINT dpi, const RECT* suggested);
    void drawOnTop(const DRAWITEMSTRUCT* item);

    void pressRun(bool convert);
    void boxClicked(MainControl box);
    void cmdSHWFolder_Click();
    void mnuAddFile_Click();
    void mnuMeltFile_Click();
    void closeWhenAsked();

    MessageService& messages_;
    OptionsRecord& record_;
    MessageLoop& loop_;
    FrmOptions* options_ = nullptr;
    std::unique_ptr<ArchiverPort> archivers_;

    FileListBox lstFile_;
    MainWindowRules rules_;
    ProgressBar progress_;
    TaskbarButton taskbar_;
    // Files from another copy, waiting for the window to be usable.
    std::vector<std::string> handedOver_;
    bool comeToFront_ = false;
    Tooltips tips_;
    HMENU popup_ = nullptr;
    HFONT font_ = nullptr;
    DpiScale scale_;

    std::chrono::steady_clock::time_point lastPump_{};
    bool resizeSeen_ = false;
    // Set while the rules' text goes into the folder box, whose change
    // notification is then no user's edit.
    bool showing_ = false;
    int32_t onTopColour_ = 0;
    std::string contact_;
};

}  // namespace howa::win32
