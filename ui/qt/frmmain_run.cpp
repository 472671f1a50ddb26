// The window as the surface of its runs: the run buttons, the stop request,
// progress, captions and the error reporter's follow-ups.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include "app/core/add_files.h"
#include "app/core/record_options.h"
#include "controls/common_dlg.h"
#include "controls/progress_bar.h"
#include "engine/conversion.h"
#include "engine/errors.h"
#include "engine/paths.h"
#include "frmmain.h"

namespace howa {

void FrmMain::setProgress(int value) {
    gclsProgressBar().Value(value);
    if (rules_) rules_->progressShown(value);
}

DesktopBus& FrmMain::desktop() {
    if (!mDesktop) {
        const QString id = QGuiApplication::desktopFileName();
        mDesktop = std::make_unique<DesktopBus>(id.isEmpty() ? QString("howa") : id);
    }
    return *mDesktop;
}

// The launcher entry knows a share and whether it is shown, nothing of a
// paused or failed run.
void FrmMain::showTaskbarProgress(TaskbarProgress state, int percent) {
    if (state == TaskbarProgress::None) desktop().hideProgress();
    else desktop().showProgress(percent);
}

void FrmMain::drawAttention() { QApplication::alert(this); }

void FrmMain::notifyDesktop(const std::string& summary, const std::string& body) {
    desktop().notify(QString::fromStdString(summary), QString::fromStdString(body));
}

MsgAnswer FrmMain::message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    if (rules_) rules_->messageOpening(text);
    const MsgAnswer answer = mMessages.show(this, text, buttons, icon);
    if (rules_) rules_->messageClosed();
    return answer;
}

void FrmMain::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void FrmMain::pumpEvents() {
    // The engine asks after every block; a few milliseconds between two
    // looks keep the stop button and repaints prompt at a fraction of the cost.
    if (mPumpClock.isValid() && mPumpClock.elapsed() < kPumpIntervalMs) return;
    QCoreApplication::processEvents();
    mPumpClock.start();
}

void FrmMain::afterErrorMessage(int32_t number) { rules_->afterErrorMessage(number); }

void FrmMain::pressRun(bool convert) {
    RecordOptions options(mOptionsRecord);
    RunServices services{*mArchivers, options, defaultTempFolder(), mstrContactAddress};
    rules_->press(convert, *this, services);
    if (rules_->closePending()) close();
}
void FrmMain::AddFilesToList(const std::vector<std::string>& paths) {
    howa::AddFilesToList(paths, lstFile->rules(), *this);
}
void FrmMain::mnuAddFile_Click() {
    cCommonDlg dialog;
    dialog.Form(this);
    // The dialog's own default caption is English.
    dialog.DialogTitle("ファイル追加");
    dialog.CancelError(true);
    dialog.Filter("すべてのファイル (*.*)|*.*|テキスト ファイル (*.txt)|*.txt|");
    dialog.FilterIndex(1);
    dialog.flags(OFN_EXPLORER | OFN_ALLOWMULTISELECT);
    dialog.ShowOpen();
    if (dialog.CancelButton()) return;
    std::vector<std::string> pieces;
    for (const QString& piece : dialog.FileName().split(QChar(0))) pieces.push_back(piece.toStdString());
    AddFilesToList(chosenFiles(pieces));
}

}  // namespace howa
