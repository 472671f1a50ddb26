// The surface of the extract command: the main window's, plus the progress
// window that an archiver shows of its own while it extracts.
#pragma once

#include <QPointer>
#include <QProgressDialog>

#include "engine/user_surface.h"

class QWidget;

namespace howa {

class MeltSurface : public UserSurface {
public:
    MeltSurface(UserSurface& window, QWidget* owner) : window_(window), owner_(owner) {}
    ~MeltSurface() override { archiverDialogClose(); }

    void setProgress(int value) override { window_.setProgress(value); }
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void setCaption(const std::string& caption) override { window_.setCaption(caption); }
    void pumpEvents() override { window_.pumpEvents(); }
    void afterErrorMessage(int32_t number) override { window_.afterErrorMessage(number); }

    void archiverDialogOpen(const std::string& archivePath) override;
    void archiverDialogEntry(const std::string& entryName, int percent) override;
    void archiverDialogClose() override;

    QProgressDialog* dialog() const { return dialog_; }

private:
    UserSurface& window_;
    QWidget* owner_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace howa
