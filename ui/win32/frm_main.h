// frmMain: the program's window. It hosts the work list, the run buttons,
// the output folder and the progress bar, and is the user surface of every
// run started from it.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/core/batch_run.h"
#include "dpi_scale.h"
#include "engine/archiver_port.h"
#include "engine/user_surface.h"
#include "file_list_box.h"
#include "message_loop.h"
#include "message_service.h"
#include "progress_bar.h"
#include "settings/options_record.h"
#include "tooltips.h"
#include "window_base.h"

namespace howa::win32 {

class FrmOptions;
class FrmAbout;

inline constexpr const wchar_t* kMainClass = L"HowaMain";

class FrmMain : public Window, public UserSurface, public RunHost {
public:
    // The options record lives as long as the program; archivers may be null
    // (then the window's own bridge over the program's archivers is used).
    FrmMain(MessageService& messages, OptionsRecord& record, MessageLoop& loop);
    ~FrmMain() override;

    // Creates the window (hidden) with its controls, the first-run values and
    // the archiver probe done.
    void load();
    // Setting.ini beside the program when it is there or that folder can be
    // written, else %APPDATA%\howa; read now, written at unload.
    void useSettingsFile(const std::string& programFolder);
    void show(int how = SW_SHOWNORMAL);

    void setOptionsWindow(FrmOptions* options) { options_ = options; }
    void setVersionWindow(FrmAbout* about) { about_ = about; }

    // UserSurface
    void setProgress(int value) override;
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void setCaption(const std::string& caption) override;
    void pumpEvents() override;
    void afterErrorMessage(int32_t number) override;

    // RunHost
    void EnableRunControls() override;
    void DisableRunControls();

    void AddFilesToList(const std::vector<std::string>& paths);

    HWND control(int id) const { return GetDlgItem(hwnd(), id); }
    FileListBox& fileList() { return lstFile_; }
    const ProgressBar& progressBar() const { return progress_; }
    std::string tooltipOf(int id) const { return tips_.text(control(id)); }
    int32_t onTopColour() const { return onTopColour_; }
    bool running() const { return running_; }
    bool progressShown() const { return prgShow_; }
    const std::string& contactAddress() const { return contact_; }

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void layout();
    void applyFirstRunValues();
    void LoadSettings(const std::string& path);
    void SaveSettings();
    void unload();
    bool closeRequested();

    void onCommand(int id, HWND control, UINT code);
    void onMove(int x, int y);
    void onSize(UINT state);
    void onDpiChanged(UINT dpi, const RECT* suggested);
    void drawOnTop(const DRAWITEMSTRUCT* item);

    void pressRun(bool convert);
    RunRequest currentRequest() const;
    void cmdOnTop_Click();
    void cmdSHWFolder_Click();
    void chkPDisp_Click();
    void chkPrgShow_Click();
    void mnuAddFile_Click();
    void mnuSet_Click();
    void mnuVer_Click();
    void mnuMeltFile_Click();
    void setOnTopColour(int32_t colour);
    int boxValue(int id) const;
    void setBoxValue(int id, int value);
    std::string text(int id) const;
    void setText(int id, const std::string& text);
    void enable(int id, bool on) { EnableWindow(control(id), on); }

    MessageService& messages_;
    OptionsRecord& record_;
    MessageLoop& loop_;
    FrmOptions* options_ = nullptr;
    FrmAbout* about_ = nullptr;
    std::unique_ptr<ArchiverPort> archivers_;

    FileListBox lstFile_;
    ProgressBar progress_;
    Tooltips tips_;
    HMENU popup_ = nullptr;
    HFONT font_ = nullptr;
    DpiScale scale_;

    std::chrono::steady_clock::time_point lastPump_{};
    bool prgShow_ = true;
    bool resizeSeen_ = false;
    bool running_ = false;
    bool closeAfterRun_ = false;
    bool unloaded_ = false;
    bool useSettings_ = false;
    int32_t onTopColour_ = 0;
    std::string contact_;
    std::string programFolder_;
};

}  // namespace howa::win32
