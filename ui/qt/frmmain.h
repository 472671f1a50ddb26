// frmMain: the program's window. It hosts the work list, the run buttons,
// the output folder and the progress bar, and is the user surface of every
// run started from it. Its rules live in MainWindowRules; this is the Qt view
// over them: layout, wiring and drawing.
#pragma once

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <array>
#include <functional>
#include <memory>

#include "app/core/batch_run.h"
#include "app/core/main_window_rules.h"
#include "engine/archiver_port.h"
#include "engine/user_surface.h"
#include "desktop_bus.h"
#include "file_list_box.h"
#include "message_service.h"
#include "settings/options_record.h"
#include "settings/settings_file.h"
#include "app/core/window_ports.h"

namespace howa {

class FrmMain : public QMainWindow, public UserSurface, public MainWindowView {
    Q_OBJECT
public:
    // The options record is carried by the options window; the main window
    // only reads it for the runs.
    FrmMain(MessageService& messages, OptionsRecord& options, QWidget* parent = nullptr);
    ~FrmMain() override;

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
    bool windowActive() const override { return isActiveWindow(); }
    void showTaskbarProgress(TaskbarProgress state, int percent) override;
    void drawAttention() override;
    void notifyDesktop(const std::string& summary, const std::string& body) override;

    // The file list's entry points.
    void AddFilesToList(const std::vector<std::string>& paths);
    void mnuAddFile_Click();

    // Where the unexpected-error message asks users to write.
    void setContactAddress(const std::string& address) { mstrContactAddress = address; }
    const std::string& contactAddress() const { return mstrContactAddress; }

    // The switch's colour as a stored colour value (kOnTopColour, kButtonFaceColour
    // or any RGB value in the byte order blue, green, red).
    int onTopColour() const { return rules_->onTopColour(); }
    void setOnTopColour(int colour) { rules_->setOnTopColour(colour); }

    bool running() const { return rules_->running(); }
    bool progressShown() const { return rules_->progressShown(); }
    MainWindowRules& rules() { return *rules_; }

    // Seams for the windows and the extract command that come later.
    void setOptionsWindow(OptionsWindowPort* port) { rules_->setOptionsWindow(port); }
    void setVersionWindow(VersionWindowPort* port) { rules_->setVersionWindow(port); }
    void setMeltCommand(std::function<void(FrmMain&)> command) { mMeltCommand = std::move(command); }
    void setArchivers(ArchiverPort* port) { mArchivers = port; }
    ArchiverPort* archivers() const { return mArchivers; }

    // Setting.ini: read now from beside the program (or the user's
    // configuration folder) and written at unload. Without this call the
    // window keeps its first-run values and writes nothing.
    void useSettingsFile(const std::string& programFolder) { rules_->useSettingsFile(programFolder); }

    FileListBox* fileList() const { return lstFile; }
    QMenu* popupMenu() const { return mnuPopUp; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void fitControls();
    void pressRun(bool convert);
    void unload();
    QWidget* widgetOf(MainControl id) const;
    DesktopBus& desktop();

    void cmdSHWFolder_Click();
    void mnuMeltFile_Click();

    MessageService& mMessages;
    OptionsRecord& mOptionsRecord;
    std::function<void(FrmMain&)> mMeltCommand;
    std::unique_ptr<ArchiverPort> mOwnArchivers;
    ArchiverPort* mArchivers = nullptr;

    // Every control by its id, made from the design table; by name the
    // ones the view draws on or reads.
    std::array<QWidget*, kMainControlCount> mControls{};
    FileListBox* lstFile = nullptr;
    QPushButton* cmdOnTop = nullptr;
    QLineEdit* txtFileDisp = nullptr;
    QFrame* picPrgSep = nullptr;
    QMenu* mnuPopUp = nullptr;

    // One frame at 60 Hz: the screen shows no more, a stop is seen at once.
    static constexpr qint64 kPumpIntervalMs = 16;
    QElapsedTimer mPumpClock;

    bool mblnUnloading = false;
    std::string mstrContactAddress;
    std::unique_ptr<MainWindowRules> rules_;  // made once the controls exist
    std::unique_ptr<DesktopBus> mDesktop;     // made at its first use
};

}  // namespace howa
