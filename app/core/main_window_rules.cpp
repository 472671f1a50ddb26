#include "main_window_rules.h"

#include <algorithm>

#include "engine/encoder.h"
#include "engine/errors.h"

namespace howa {
namespace {

constexpr const char* kStopCaption = "中止";
constexpr const char* kStopTip = "いつでも中止できます。";

}  // namespace

MainWindowRules::MainWindowRules(MainWindowView& view, FileListRules& list, OptionsRecord& options)
    : view_(view), list_(list), record_(options) {
    for (const auto& d : kMainWindowDesign) state(d.id) = designState(d);
}

void MainWindowRules::setEnabled(MainControl id, bool on) {
    state(id).enabled = on;
    show(id);
}

void MainWindowRules::setBox(MainControl box, int value) {
    state(box).value = value;
    show(box);
}

void MainWindowRules::setFolderText(const std::string& text) {
    state(MainControl::txtFileDisp).text = text;
    show(MainControl::txtFileDisp);
}

void MainWindowRules::setOnTopColour(int32_t colour) {
    onTopColour_ = colour;
    view_.showOnTopColour(colour);
}

void MainWindowRules::applyFirstRunValues() {
    setFolderText(firstRunFolder());
    for (MainControl box : {MainControl::chkPDisp, MainControl::chkOverWrite, MainControl::chkPrgShow}) setBox(box, 0);
    chkPDisp_Click();
    chkPrgShow_Click();
    view_.putOnTop(true);
    setOnTopColour(kOnTopColour);
}

void MainWindowRules::useSettingsFile(const std::string& programFolder) {
    programFolder_ = programFolder;
    useSettings_ = true;
    const std::string path = settingsPathToRead(programFolder);
    // No file: the first-run values stay.
    if (!path.empty()) applySettings(readSettingsFile(path));
}

void MainWindowRules::applySettings(const StoredSettings& s) {
    // A restored box state runs the box's click reaction.
    setBox(MainControl::chkOverWrite, s.chkOverWrite);
    setBox(MainControl::chkPDisp, s.chkPDisp);
    chkPDisp_Click();
    setBox(MainControl::chkPrgShow, s.chkPrgShow);
    chkPrgShow_Click();
    setFolderText(s.txtFileDisp);
    setOnTopColour(s.cmdOnTop);
    view_.putOnTop(onTopGreen(s.cmdOnTop));
    record_ = s.options;
    // Open at the last exit: open again, docked and following.
    if (s.gblnOptionFormShow) options_->showDocked();
}

StoredSettings MainWindowRules::storedSettings() const {
    StoredSettings s;
    s.chkOverWrite = control(MainControl::chkOverWrite).value;
    s.chkPDisp = control(MainControl::chkPDisp).value;
    s.chkPrgShow = control(MainControl::chkPrgShow).value;
    s.txtFileDisp = control(MainControl::txtFileDisp).text;
    s.cmdOnTop = onTopColour_;
    s.gblnOptionFormShow = options_->optionFormShow();
    s.options = record_;
    return s;
}

void MainWindowRules::saveSettings() {
    if (!useSettings_) return;
    // Beside the program when that folder can be written, else the user's
    // configuration folder; when neither can, this run's settings are lost.
    const std::string path = settingsPathToWrite(programFolder_);
    if (!path.empty()) writeSettingsFile(path, storedSettings());
}

void MainWindowRules::boxClicked(MainControl box, int value) {
    state(box).value = value;
    if (box == MainControl::chkPDisp) chkPDisp_Click();
    else if (box == MainControl::chkPrgShow) chkPrgShow_Click();
}

void MainWindowRules::chkPDisp_Click() {
    const int value = control(MainControl::chkPDisp).value;
    if (value == 2) return;  // greyed changes nothing
    setEnabled(MainControl::txtFileDisp, value == 1);
    setEnabled(MainControl::cmdSHWFolder, value == 1);
}

void MainWindowRules::chkPrgShow_Click() {
    const int value = control(MainControl::chkPrgShow).value;
    if (value == 2) return;
    state(MainControl::picPrgSep).visible = value != 1;
    show(MainControl::picPrgSep);
    prgShow_ = value != 1;
}

void MainWindowRules::folderTextEdited(const std::string& text) { state(MainControl::txtFileDisp).text = text; }

void MainWindowRules::folderChosen(const std::string& folder) {
    if (!folder.empty()) setFolderText(folder);
}

void MainWindowRules::onTopClicked() {
    // Only the button face turns the switch on; green and any other colour
    // turn it off.
    const bool turnOn = onTopColour_ == kButtonFaceColour;
    view_.putOnTop(turnOn);
    options_->setTopMost(turnOn);
    setOnTopColour(turnOn ? kOnTopColour : kButtonFaceColour);
}

void MainWindowRules::settingsMenu() { options_->showDocked(); }

void MainWindowRules::versionMenu() {
    const bool onTop = onTopMode(onTopColour_);
    if (onTop) view_.putOnTop(false);
    version_->showModal();
    // The version window's close: both windows back into the band.
    if (onTopMode(onTopColour_)) {
        view_.putOnTop(true);
        options_->setTopMost(true);
    }
}

RunRequest MainWindowRules::currentRequest() const {
    RunRequest request;
    request.specifyDestination = control(MainControl::chkPDisp).value == 1;
    request.destinationText = control(MainControl::txtFileDisp).text;
    request.deleteInput = control(MainControl::chkOverWrite).value == 1;
    request.showProgress = prgShow_;
    return request;
}

void MainWindowRules::press(bool convert, UserSurface& ui, RunServices& services) {
    const MainControl own = convert ? MainControl::cmdEnc : MainControl::cmdDec;
    const MainControl other = convert ? MainControl::cmdDec : MainControl::cmdEnc;
    // A disabled button cannot be pressed, whatever a view lets through.
    if (!control(own).enabled) return;
    const RunRequest request = currentRequest();
    if (!runMayStart(ui, list_, request)) return;
    if (control(own).text != design(own).caption) {
        ui.setCancelRequested(true);
        return;
    }
    state(own).text = kStopCaption;
    state(own).toolTip = kStopTip;
    show(own);
    setEnabled(other, false);
    ui.setCancelRequested(false);
    DisableRunControls();

    running_ = true;
    runStart_ = clock_();
    runFiles_ = 0;
    showTaskbar(prgShow_ ? TaskbarProgress::Normal : TaskbarProgress::Indeterminate, 0);
    runConverts_ = convert;
    list_.setUserRemovals(false);
    BatchRun run(ui, list_, *this, services.archivers, services.options, services.tempFolder,
                 services.contactAddress);
    if (convert) run.ConvertList(request);
    else run.RestoreList(request);
    running_ = false;
    list_.setUserRemovals(true);
    // The end message has been answered.
    showTaskbar(TaskbarProgress::None, 0);
}

void MainWindowRules::showTaskbar(TaskbarProgress state, int percent) {
    if (state == taskbar_ && percent == taskbarPercent_) return;
    taskbar_ = state;
    taskbarPercent_ = percent;
    view_.showTaskbarProgress(state, percent);
}

// The bar shows the file being worked on; the taskbar the whole run. Each
// file leaves the list when it is done, so the files behind are the most
// the list held less what it holds now. The bar starts again within a file
// (packing, then encoding) and drops to 0 before the file leaves the list:
// the taskbar never goes back.
void MainWindowRules::progressShown(int value) {
    if (!running_ || taskbar_ != TaskbarProgress::Normal) return;
    const int remaining = list_.count();
    runFiles_ = std::max(runFiles_, remaining);
    if (runFiles_ == 0) return;
    const int done = runFiles_ - remaining;
    const int percent = (done * 100 + std::clamp(value, 0, 100)) / runFiles_;
    showTaskbar(TaskbarProgress::Normal, std::max(percent, taskbarPercent_));
}

void MainWindowRules::messageOpening(const std::string& text) {
    if (!running_ || text != kStopQuestion) return;
    if (taskbar_ != TaskbarProgress::Normal && taskbar_ != TaskbarProgress::Indeterminate) return;
    beforePause_ = taskbar_;
    showTaskbar(TaskbarProgress::Paused, taskbarPercent_);
}

void MainWindowRules::messageClosed() {
    if (running_ && taskbar_ == TaskbarProgress::Paused) showTaskbar(beforePause_, taskbarPercent_);
}

void MainWindowRules::runEnding(RunResult result, int32_t number) {
    // A failure in red, as far as the run came (the whole bar when it
    // failed before any progress); the user's own "no further" is no failure.
    if (result == RunResult::Failed && number != errSilent)
        showTaskbar(TaskbarProgress::Error, taskbarPercent_ > 0 ? taskbarPercent_ : 100);
    else
        showTaskbar(TaskbarProgress::None, 0);
    // Someone who turned to another window meanwhile learns how it ended,
    // as the run's last message comes.
    if (clock_() - runStart_ <= kLongRun || view_.windowActive()) return;
    view_.drawAttention();
    const char* body = result == RunResult::Stopped ? "中止されました。"
                       : result == RunResult::Failed ? "エラーが発生しました。"
                       : runConverts_                ? "変換終了"
                                                     : "復元終了";
    view_.notifyDesktop("ホワリン", body);
}

void MainWindowRules::DisableRunControls() {
    for (MainControl id : {MainControl::chkOverWrite, MainControl::chkPDisp, MainControl::chkPrgShow,
                           MainControl::cmdSHWFolder})
        setEnabled(id, false);
}

void MainWindowRules::EnableRunControls() {
    for (MainControl id : {MainControl::cmdEnc, MainControl::cmdDec}) {
        state(id) = designState(design(id));
        show(id);
    }
    for (MainControl id : {MainControl::chkOverWrite, MainControl::chkPDisp, MainControl::chkPrgShow})
        setEnabled(id, true);
    setEnabled(MainControl::cmdSHWFolder, control(MainControl::chkPDisp).value == 1);
    view_.showProgress(0);
    list_.clearExtent();
}

bool MainWindowRules::closeRequested(UserSurface& ui) {
    if (closePending()) {
        unload();
        return true;
    }
    if (list_.count() > 0 &&
        ui.message("リストに項目が残っています。終了しますか？", MsgButtons::YesNo, MsgIcon::Information) !=
            MsgAnswer::Yes)
        return false;
    if (running_) {
        // The run is deep in the window's call stack: stop it first (its
        // stop question still comes), and close when it has ended.
        closeAfterRun_ = true;
        ui.setCancelRequested(true);
        return false;
    }
    unload();
    return true;
}

void MainWindowRules::afterErrorMessage(int32_t number) {
    if (number == errPathNotFound) view_.focusFolderText();
    else if (number == errNoCompressKind) options_->showForCompressKind();
}

void MainWindowRules::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    saveSettings();
    view_.putOnTop(false);
    options_->unload();
}

}  // namespace howa
