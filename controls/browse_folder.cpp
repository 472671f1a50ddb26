/*
 * Picks a folder through the installed runner if there is one, otherwise through a modal Qt
 * directory dialog, and converts the chosen path to native separators. An empty answer from either
 * one passes through as an empty string.
 */
#include "browse_folder.h"

#include <QDir>
#include <QFileDialog>

#include "above_on_top.h"

namespace howa {
namespace {

QString gstrBrowseStartDir;

QString chooseFolder(QWidget* owner, const QString& prompt, const QString& start) {
    QFileDialog dialog(owner, prompt, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    aboveOnTopWindows(&dialog, owner);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                   : QString();
}

FolderRunner& runner() {
    // Built on first use, so a runner can be installed even while other static objects are still
    // being constructed.
    static FolderRunner r;
    return r;
}

}  // namespace

void setFolderRunner(FolderRunner r) { runner() = std::move(r); }

QString fstrBrowseFolder(QWidget* owner, const QString& prompt, const QString& startDir) {
    gstrBrowseStartDir = startDir;
    QString chosen = runner() ? runner()(owner, prompt, gstrBrowseStartDir)
                              : chooseFolder(owner, prompt, gstrBrowseStartDir);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

}  // namespace howa
