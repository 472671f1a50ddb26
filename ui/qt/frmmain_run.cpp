// The window as the surface of its runs: the run buttons, the stop request,
// progress, captions and the error reporter's follow-ups.
#include <QCoreApplication>
#include "app/core/add_files.h"
#include "app/core/record_options.h"
#include "controls/common_dlg.h"
#include "controls/progress_bar.h"
#include "engine/conversion.h"
#include "engine/errors.h"
#include "engine/paths.h"
#include "frmmain.h"

namespace howa {

void FrmMain::setProgress(int value) { gclsProgressBar().Value(value); }

MsgAnswer FrmMain::message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    return mMessages.show(this, text, buttons, icon);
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
