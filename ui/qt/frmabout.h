// frmAbout: the version window, listing what the start-up probe found.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "archiver/probe.h"

namespace howa {

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    // onUnload runs when the window closes (the main window's topmost
    // state is put back there).
    FrmAbout(const DllStateTexts& states, std::function<void()> onUnload, QWidget* parent = nullptr);

    void done(int result) override;

private:
    std::function<void()> mOnUnload;
    QListWidget* lstDllVer = nullptr;
    QPushButton* cmdOK = nullptr;
};

}  // namespace howa
