// The open and save dialogs, answering as the program's callers expect: one
// full path, or for several files the folder and the names separated by NULs.
#pragma once

#include <QDir>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace howa {

inline constexpr int OFN_ALLOWMULTISELECT = 0x200;
inline constexpr int OFN_EXPLORER = 0x80000;

// What one show asks of the dialog.
struct DialogRequest {
    int action = 0;  // 1 open, 2 save
    QWidget* owner = nullptr;
    QString title;
    QString initDir;
    QString fileName;        // name shown first, already cut to the buffer size
    QStringList nameFilters;  // in the dialog's own form
    int filterIndex = 0;      // 1-based; 0 picks the first
    bool multiSelect = false;
    QString defaultExt;
};

// Shows a dialog and returns the chosen files as full paths; empty on cancel.
using DialogRunner = std::function<QStringList(const DialogRequest&)>;
// Replaces the real dialog (tests script their answers here); empty restores it.
void setDialogRunner(DialogRunner runner);

class cCommonDlg {
public:
    cCommonDlg();

    void Filter(const QString& strNewFilter);
    QString Filter() const { return mstrFilter; }
    // The filter with every bar turned into NUL, ending in a NUL.
    QString convertedFilter() const { return mstrConvertedFilter; }
    void flags(int lngNewFlags) { mlngFlags = lngNewFlags; }
    void DialogTitle(const QString& strNewDialogTitle) { mstrDialogTitle = strNewDialogTitle; }
    void ShowOpen() { Action(1); }
    void ShowSave() { Action(2); }
    void MaxFileSize(int lngNewMaxFileSize) { mlngMaxFileSize = lngNewMaxFileSize; }
    void InitDir(const QString& strNewInitDir) { mstrInitDir = strNewInitDir; }
    QString FileName() const { return mstrFileName; }
    void FileName(const QString& strNewFileName) { mstrFileName = strNewFileName; }
    void FilterIndex(int intNewFilterIndex) { mintFilterIndex = intNewFilterIndex; }
    void DefaultExt(const QString& strNewDefaultExt) { mstrDefaultExt = strNewDefaultExt; }
    void FileTitle(const QString& strNewFileTitle) { mstrFileTitle = strNewFileTitle; }
    QWidget* Form() const { return mForm; }
    void Form(QWidget* NewForm) { mForm = NewForm; }
    bool CancelError() const { return mblnCancelError; }
    void CancelError(bool blnNewCancelErr) { mblnCancelError = blnNewCancelErr; }
    int Action() const { return mintAction; }
    // 1 shows the open dialog, 2 the save dialog; other values are only stored.
    void Action(int intNewAction);
    bool CancelButton() const { return mblnCancelButton; }

private:
    QPointer<QWidget> mForm;
    int mlngResult = 0;
    bool mblnCancelButton = false;
    int mintAction = 0;
    bool mblnCancelError = false;
    QString mstrConvertedFilter;
    QString mstrFilter;
    int mlngMaxFileSize = 16383;
    QString mstrDialogTitle = "Open File";
    QString mstrInitDir;
    QString mstrFileName;
    int mintFilterIndex = 0;
    int mlngFlags = 0;
    QString mstrDefaultExt;
    QString mstrFileTitle;
};

// The answer text for chosen files: one full path, or folder NUL name NUL name.
QString answerText(const QStringList& files);
// Description/pattern pairs of a converted filter in the dialog's own form.
QStringList nameFiltersOf(const QString& convertedFilter);

}  // namespace howa
