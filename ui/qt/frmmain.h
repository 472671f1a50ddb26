// frmMain: the program's window. It hosts the work list, the run buttons,
// the output folder and the progress bar, and is the user surface of every
// run started from it.
#pragma once

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <memory>

#include "app/core/batch_run.h"
#include "engine/archiver_port.h"
#include "engine/user_surface.h"
#include "file_list_box.h"
#include "message_service.h"
#include "settings/options_record.h"
#include "settings/settings_file.h"
#include "window_ports.h"

namespace howa {

class FrmMain : public QMainWindow, public UserSurface, public RunHost {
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

    // RunHost
    void EnableRunControls() override;
    void DisableRunControls();

    // The file list's entry points.
    void AddFilesToList(const std::vector<std::string>& paths);
    void mnuAddFile_Click();

    // Where the unexpected-error message asks users to write.
    void setContactAddress(const std::string& address) { mstrContactAddress = address; }
    const std::string& contactAddress() const { return mstrContactAddress; }

    // The switch's colour as a stored colour value (kOnTopColour, kButtonFaceColour
    // or any RGB value in the byte order blue, green, red).
    int onTopColor() const { return mlngOnTopColor; }
    void setOnTopColor(int color);

    bool running() const { return mblnRunning; }
    bool progressShown() const { return mblnPrgShow; }

    // Seams for the windows and the extract command that come later.
    void setOptionsWindow(OptionsWindowPort* port) { mOptions = port ? port : &mNoOptions; }
    void setVersionWindow(VersionWindowPort* port) { mVersion = port ? port : &mNoVersion; }
    void setMeltCommand(std::function<void(FrmMain&)> command) { mMeltCommand = std::move(command); }
    void setArchivers(ArchiverPort* port) { mArchivers = port; }
    ArchiverPort* archivers() const { return mArchivers; }

    // Setting.ini: read now from beside the program (or the user's
    // configuration folder) and written at unload. Without this call the
    // window keeps its first-run values and writes nothing.
    void useSettingsFile(const std::string& programFolder);

    FileListBox* fileList() const { return lstFile; }
    QMenu* popupMenu() const { return mnuPopUp; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void applyFirstRunValues();
    void pressRun(bool convert);
    RunRequest currentRequest() const;
    void unload();
    void LoadSettings(const std::string& path);
    void SaveSettings();

    void cmdOnTop_Click();
    void cmdSHWFolder_Click();
    void chkPDisp_Click();
    void chkPrgShow_Click();
    void mnuSet_Click();
    void mnuVer_Click();
    void mnuMeltFile_Click();

    MessageService& mMessages;
    OptionsRecord& mOptionsRecord;
    OptionsWindowPort mNoOptions;
    VersionWindowPort mNoVersion;
    OptionsWindowPort* mOptions = &mNoOptions;
    VersionWindowPort* mVersion = &mNoVersion;
    std::function<void(FrmMain&)> mMeltCommand;
    std::unique_ptr<ArchiverPort> mOwnArchivers;
    ArchiverPort* mArchivers = nullptr;

    FileListBox* lstFile = nullptr;
    QCheckBox* chkPDisp = nullptr;
    QCheckBox* chkOverWrite = nullptr;
    QPushButton* cmdOnTop = nullptr;
    QLineEdit* txtFileDisp = nullptr;
    QPushButton* cmdSHWFolder = nullptr;
    QPushButton* cmdEnc = nullptr;
    QPushButton* cmdDec = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* chkPrgShow = nullptr;
    QFrame* picPrgSep = nullptr;
    QMenu* mnuPopUp = nullptr;

    static constexpr qint64 kPumpIntervalMs = 5;
    QElapsedTimer mPumpClock;

    bool mblnPrgShow = true;
    bool mblnRunning = false;
    bool mblnCloseAfterRun = false;
    bool mblnUnloaded = false;
    bool gblnOptionFormShow = false;
    int mlngOnTopColor = kButtonFaceColour;
    std::string mstrContactAddress;
    std::string mstrProgramFolder;
    bool mblnUseSettings = false;
};

}  // namespace howa
