/*
 * Turns the stored settings into one request per show, lets the installed runner or a Qt file
 * dialog answer it, and packs the chosen paths into a single string. Filters take two steps: bars
 * become NULs when the filter is set, and the NUL-separated pairs become Qt name filters at each
 * show. The settings stay between shows, and an accepted name becomes the name offered next time.
 */
#include "common_dlg.h"

#include <QFileDialog>
#include <QFileInfo>

#include "above_on_top.h"

namespace howa {
namespace {

DialogRunner& runner() {
    static DialogRunner r;
    return r;
}

QStringList runQtDialog(const DialogRequest& req) {
    QFileDialog dialog(req.owner, req.title, req.initDir);
    aboveOnTopWindows(&dialog, req.owner);
    dialog.setAcceptMode(req.action == 2 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save keeps Qt's default file mode, which also accepts the name of a file that does not
    // exist yet.
    if (req.action == 1) dialog.setFileMode(req.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilters(req.nameFilters);
    // From 1-based to 0-based: 3 selects entry 2, while 0 and negatives select entry 0. An index
    // past the last filter selects nothing here.
    int index = req.filterIndex > 0 ? req.filterIndex - 1 : 0;
    if (index < req.nameFilters.size()) dialog.selectNameFilter(req.nameFilters.at(index));
    if (!req.fileName.isEmpty()) dialog.selectFile(req.fileName);
    if (!req.defaultExt.isEmpty()) dialog.setDefaultSuffix(req.defaultExt);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

void setDialogRunner(DialogRunner r) { runner() = std::move(r); }

cCommonDlg::cCommonDlg() : mstrInitDir(QDir::currentPath()), mstrFileTitle(254, QChar(' ')) {
    mstrConvertedFilter = QString("All Files (*.*)") + QChar(0) + "*.*" + QChar(0);
}

void cCommonDlg::Filter(const QString& strNewFilter) {
    mstrFilter = strNewFilter;
    QString converted = strNewFilter;
    converted.replace(QChar('|'), QChar(0));
    if (!converted.endsWith(QChar(0))) converted += QChar(0);
    mstrConvertedFilter = converted;
}

void cCommonDlg::Action(int intNewAction) {
    mintAction = intNewAction;
    if (intNewAction != 1 && intNewAction != 2) return;
    mlngResult = 0;
    mblnCancelButton = false;

    DialogRequest req;
    req.action = intNewAction;
    req.owner = mForm;
    req.title = mstrDialogTitle;
    req.initDir = mstrInitDir;
    // One character of the buffer is kept back for the ending NUL, so 16383 leaves 16382; a size
    // of 0 gives an empty name.
    req.fileName = mstrFileName.left(qMax(0, mlngMaxFileSize - 1));
    req.nameFilters = nameFiltersOf(mstrConvertedFilter);
    req.filterIndex = mintFilterIndex;
    req.multiSelect = (mlngFlags & OFN_ALLOWMULTISELECT) != 0;
    req.defaultExt = mstrDefaultExt;

    QStringList chosen = runner() ? runner()(req) : runQtDialog(req);
    QString answer = answerText(chosen);
    // An answer that does not fit the buffer fails, as the system dialog does.
    if (!chosen.isEmpty() && answer.size() < mlngMaxFileSize) {
        mlngResult = 1;
        mstrFileName = answer;
        return;
    }
    // Without mblnCancelError, a cancelled or oversized answer leaves the previous file name in
    // place and the cancel flag false.
    if (mblnCancelError) {
        mblnCancelButton = true;
        mstrFileName.clear();
    }
}

QString answerText(const QStringList& files) {
    if (files.isEmpty()) return {};
    if (files.size() == 1) return QDir::toNativeSeparators(files.front());
    QString text = QDir::toNativeSeparators(QFileInfo(files.front()).absolutePath());
    for (const QString& f : files) text += QChar(0) + QFileInfo(f).fileName();
    return text;
}

QStringList nameFiltersOf(const QString& convertedFilter) {
    QStringList parts = convertedFilter.split(QChar(0));
    QStringList filters;
    // "Text|*.txt;*.log" arrives as "Text", "*.txt;*.log" and an empty part after the last NUL;
    // the bound skips that unpaired part, and the result is "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
        // "*.*" means every file where these filters come from.
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        if (patterns == "*.*") patterns = "*";
        QString description = parts[i];
        qsizetype open = description.lastIndexOf('(');
        if (open >= 0) description = description.left(open).trimmed();
        filters << description + " (" + patterns + ")";
    }
    if (filters.isEmpty()) filters << "All Files (*)";
    return filters;
}

}  // namespace howa
