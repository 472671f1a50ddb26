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
namespace {

constexpr const char* kEncCaption = "変換(&E)";
constexpr const char* kDecCaption = "復元(&D)";
constexpr const char* kEncTip = "リスト上のファイルを変換します。";
constexpr const char* kDecTip = "リスト上のファイルを復元します。";

}  // namespace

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

void FrmMain::afterErrorMessage(int32_t number) {
    if (number == errPathNotFound) {
        // Ready to be typed over; a disabled box cannot take the focus and
        // keeps it where it is.
        txtFileDisp->setFocus();
        txtFileDisp->setSelection(0, static_cast<int>(txtFileDisp->text().size()));
    } else if (number == errNoCompressKind) {
        mOptions->showForCompressKind();
    }
}

RunRequest FrmMain::currentRequest() const {
    RunRequest request;
    request.specifyDestination = chkPDisp->checkState() == Qt::Checked;
    request.destinationText = txtFileDisp->text().toStdString();
    request.deleteInput = chkOverWrite->checkState() == Qt::Checked;
    request.showProgress = mblnPrgShow;
    return request;
}

void FrmMain::pressRun(bool convert) {
    QPushButton* own = convert ? cmdEnc : cmdDec;
    QPushButton* other = convert ? cmdDec : cmdEnc;
    const RunRequest request = currentRequest();
    if (!runMayStart(*this, *lstFile, request)) return;
    if (own->text() != (convert ? kEncCaption : kDecCaption)) {
        setCancelRequested(true);
        return;
    }
    own->setText("中止");
    own->setToolTip("いつでも中止できます。");
    other->setEnabled(false);
    setCancelRequested(false);
    DisableRunControls();

    mblnRunning = true;
    lstFile->setUserRemovals(false);
    RecordOptions options(mOptionsRecord);
    BatchRun run(*this, *lstFile, *this, *mArchivers, options, defaultTempFolder(), mstrContactAddress);
    if (convert) run.ConvertList(request);
    else run.RestoreList(request);
    mblnRunning = false;
    lstFile->setUserRemovals(true);
    if (mblnCloseAfterRun) close();
}

void FrmMain::DisableRunControls() {
    chkOverWrite->setEnabled(false);
    chkPDisp->setEnabled(false);
    chkPrgShow->setEnabled(false);
    cmdSHWFolder->setEnabled(false);
}

void FrmMain::EnableRunControls() {
    cmdEnc->setEnabled(true);
    cmdEnc->setText(kEncCaption);
    cmdEnc->setToolTip(kEncTip);
    cmdDec->setEnabled(true);
    cmdDec->setText(kDecCaption);
    cmdDec->setToolTip(kDecTip);
    chkOverWrite->setEnabled(true);
    chkPDisp->setEnabled(true);
    chkPrgShow->setEnabled(true);
    cmdSHWFolder->setEnabled(chkPDisp->checkState() == Qt::Checked);
    gclsProgressBar().Value(0);
    lstFile->setHorizontalExtent(0);
}

void FrmMain::AddFilesToList(const std::vector<std::string>& paths) { howa::AddFilesToList(paths, *lstFile, *this); }

void FrmMain::mnuAddFile_Click() {
    cCommonDlg dialog;
    dialog.Form(this);
    dialog.CancelError(true);
    dialog.Filter("すべてのファイル (*.*)|*.*|テキスト ファイル (*.txt)|*.txt|");
    dialog.FilterIndex(1);
    dialog.flags(OFN_EXPLORER | OFN_ALLOWMULTISELECT);
    dialog.ShowOpen();
    if (dialog.CancelButton()) return;

    const QStringList pieces = dialog.FileName().split(QChar(0));
    std::vector<std::string> paths;
    if (pieces.size() > 1) {
        const std::string folder = fstrAddBackslash(pieces.front().toStdString());
        for (qsizetype i = 1; i < pieces.size(); ++i) paths.push_back(folder + pieces[i].toStdString());
    } else {
        paths.push_back(pieces.front().toStdString());
    }
    AddFilesToList(paths);
}

}  // namespace howa
