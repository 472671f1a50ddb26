/*
 * Shows a progress window for the archiver's work and hands messages on to the main window. At
 * most one exists at a time: opening creates it, entries update it, closing drops it, and an entry
 * that arrives with none open is ignored.
 */
#include "melt_surface.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace howa {

MsgAnswer MeltSurface::message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    // A message never hides behind the archiver's window.
    archiverDialogClose();
    return window_.message(text, buttons, icon);
}

void MeltSurface::archiverDialogOpen(const std::string& archivePath) {
    archiverDialogClose();
    dialog_ = new QProgressDialog(owner_);
    dialog_->setObjectName("dlgMelt");
    dialog_->setWindowTitle("解凍中");
    dialog_->setLabelText(QFileInfo(QString::fromStdString(archivePath)).fileName());
    // The archiver's call cannot be stopped halfway.
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 100);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    dialog_->show();
    // Paints the window now, before the first entry is reported.
    QCoreApplication::processEvents();
}

void MeltSurface::archiverDialogEntry(const std::string& entryName, int percent) {
    if (!dialog_) return;
    dialog_->setLabelText(QString::fromStdString(entryName));
    // Clamped to the bar's range: -5 becomes 0 and 130 becomes 100.
    dialog_->setValue(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    QCoreApplication::processEvents();
}

void MeltSurface::archiverDialogClose() {
    if (!dialog_) return;
    dialog_->hide();
    // Deletion waits for the event loop, so closing from within the dialog's own event handling
    // does not destroy it under that handler.
    dialog_->deleteLater();
    dialog_ = nullptr;
}

}  // namespace howa
