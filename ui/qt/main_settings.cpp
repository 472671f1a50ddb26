// Setting.ini in the main window's life: read at load, written at unload.
#include "controls/check_state.h"
#include "frmmain.h"
#include "settings/settings_file.h"
#include "top_most.h"

namespace howa {

void FrmMain::useSettingsFile(const std::string& programFolder) {
    mstrProgramFolder = programFolder;
    mblnUseSettings = true;
    const std::string path = settingsPathToRead(programFolder);
    // No file: the first-run values the window started with stay.
    if (!path.empty()) LoadSettings(path);
}

void FrmMain::LoadSettings(const std::string& path) {
    const StoredSettings s = readSettingsFile(path);
    // A restored box state runs the box's click reaction.
    auto restore = [](QCheckBox* box, int32_t state) { setBoxValue(box, state); };
    restore(chkOverWrite, s.chkOverWrite);
    restore(chkPDisp, s.chkPDisp);
    chkPDisp_Click();
    restore(chkPrgShow, s.chkPrgShow);
    chkPrgShow_Click();
    txtFileDisp->setText(QString::fromStdString(s.txtFileDisp));
    setOnTopColor(s.cmdOnTop);
    SetTopMost(this, s.cmdOnTop == kOnTopColour);
    mOptionsRecord = s.options;
    // Open at the last exit: open again, docked and following.
    if (s.gblnOptionFormShow) mOptions->showDocked();
}

void FrmMain::SaveSettings() {
    if (!mblnUseSettings) return;
    // Beside the program when that folder can be written, else the user's
    // configuration folder; when neither can, this run's settings are lost.
    const std::string path = settingsPathToWrite(mstrProgramFolder);
    if (path.empty()) return;
    StoredSettings s;
    s.chkOverWrite = boxValue(chkOverWrite);
    s.chkPDisp = boxValue(chkPDisp);
    s.chkPrgShow = boxValue(chkPrgShow);
    s.txtFileDisp = txtFileDisp->text().toStdString();
    s.cmdOnTop = mlngOnTopColor;
    s.gblnOptionFormShow = mOptions->optionFormShow();
    s.options = mOptionsRecord;
    writeSettingsFile(path, s);
}

}  // namespace howa
