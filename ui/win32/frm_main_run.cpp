// The window as the surface of its runs: the run buttons, the stop request,
// progress, captions, the error reporter's follow-ups and the extract command.
#include "app/core/add_files.h"
#include "app/core/melt_file.h"
#include "app/core/record_options.h"
#include "engine/conversion.h"
#include "engine/errors.h"
#include "frm_main.h"
#include "frm_options.h"
#include "resource.h"
#include "wide_text.h"

namespace howa::win32 {
namespace {

constexpr const char* kEncCaption = "変換(&E)";
constexpr const char* kDecCaption = "復元(&D)";
constexpr const char* kEncTip = "リスト上のファイルを変換します。";
constexpr const char* kDecTip = "リスト上のファイルを復元します。";
// The engine asks after every block; a few milliseconds between two looks
// keep the stop button and repaints prompt at a fraction of the cost.
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

}  // namespace

void FrmMain::setProgress(int value) { progress_.Value(value); }

MsgAnswer FrmMain::message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    return messages_.show(hwnd(), text, buttons, icon);
}

void FrmMain::setCaption(const std::string& caption) { SetWindowTextW(hwnd(), wide(caption).c_str()); }

void FrmMain::pumpEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < kPumpInterval) return;
    loop_.pump();
    lastPump_ = std::chrono::steady_clock::now();
}

void FrmMain::afterErrorMessage(int32_t number) {
    if (number == errPathNotFound) {
        // Ready to be typed over; a disabled box cannot take the focus.
        HWND box = control(IDC_TXTFILEDISP);
        if (IsWindowEnabled(box)) {
            SetFocus(box);
            SendMessageW(box, EM_SETSEL, 0, -1);
        }
    } else if (number == errNoCompressKind && options_) {
        options_->showForCompressKind();
    }
}

RunRequest FrmMain::currentRequest() const {
    RunRequest request;
    request.specifyDestination = boxValue(IDC_CHKPDISP) == 1;
    request.destinationText = text(IDC_TXTFILEDISP);
    request.deleteInput = boxValue(IDC_CHKOVERWRITE) == 1;
    request.showProgress = prgShow_;
    return request;
}

void FrmMain::pressRun(bool convert) {
    const int own = convert ? IDC_CMDENC : IDC_CMDDEC;
    const int other = convert ? IDC_CMDDEC : IDC_CMDENC;
    const RunRequest request = currentRequest();
    if (!runMayStart(*this, lstFile_, request)) return;
    if (text(own) != (convert ? kEncCaption : kDecCaption)) {
        setCancelRequested(true);
        return;
    }
    setText(own, "中止");
    tips_.set(control(own), "いつでも中止できます。");
    enable(other, false);
    setCancelRequested(false);
    DisableRunControls();

    running_ = true;
    lstFile_.setUserRemovals(false);
    RecordOptions options(record_);
    BatchRun run(*this, lstFile_, *this, *archivers_, options, defaultTempFolder(), contact_);
    if (convert) run.ConvertList(request);
    else run.RestoreList(request);
    running_ = false;
    lstFile_.setUserRemovals(true);
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        unload();
        DestroyWindow(hwnd());
    }
}

void FrmMain::DisableRunControls() {
    for (int id : {IDC_CHKOVERWRITE, IDC_CHKPDISP, IDC_CHKPRGSHOW, IDC_CMDSHWFOLDER}) enable(id, false);
}

void FrmMain::EnableRunControls() {
    enable(IDC_CMDENC, true);
    setText(IDC_CMDENC, kEncCaption);
    tips_.set(control(IDC_CMDENC), kEncTip);
    enable(IDC_CMDDEC, true);
    setText(IDC_CMDDEC, kDecCaption);
    tips_.set(control(IDC_CMDDEC), kDecTip);
    for (int id : {IDC_CHKOVERWRITE, IDC_CHKPDISP, IDC_CHKPRGSHOW}) enable(id, true);
    enable(IDC_CMDSHWFOLDER, boxValue(IDC_CHKPDISP) == 1);
    progress_.Value(0);
    lstFile_.setHorizontalExtent(0);
}

void FrmMain::AddFilesToList(const std::vector<std::string>& paths) { howa::AddFilesToList(paths, lstFile_, *this); }

void FrmMain::mnuMeltFile_Click() {
    // The run owns the list while it works on it.
    if (running_) return;
    howa::mnuMeltFile_Click(*this, lstFile_, lstFile_.currentEntry(), *archivers_, record_.pPackDisp(), contact_);
}

}  // namespace howa::win32
