// The main window's links to the windows it opens and to its extract
// command: the options window (docked beside it), the version window, and
// "選択ファイルを解凍" of the file list's pop-up menu.
#pragma once

#include <memory>

#include "archiver/probe.h"
#include "frmmain.h"
#include "ui/qt/frmoptions.h"
#include "app/core/window_ports.h"

namespace howa {

class WindowLinks : public OptionsWindowPort, public VersionWindowPort, public OptionsHost {
public:
    // Attaches itself to the main window; detaches when it ends.
    WindowLinks(FrmMain& main, OptionsRecord& record, const DllStateTexts& states);
    ~WindowLinks() override;

    FrmOptions& frmOptions() { return *mOptions; }

    // OptionsWindowPort
    void showDocked() override { mOptions->showDocked(); }
    void showForCompressKind() override { mOptions->showForCompressKind(); }
    void setTopMost(bool onTop) override { mOptions->setTopMost(onTop); }
    // Only the main window's unload calls this: it leaves the band itself.
    void unload() override { mOptions->unload(true); }
    bool optionFormShow() const override { return mOptions->gblnOptionFormShow(); }

    // VersionWindowPort: frmAbout, modal.
    void showModal() override;

    // OptionsHost
    QWidget* mainWindow() override { return &mMain; }
    int onTopColour() const override { return mMain.onTopColour(); }
    void SetTopMost(QWidget* window, bool onTop) override;

private:
    void meltFile();

    FrmMain& mMain;
    OptionsRecord& mRecord;
    const DllStateTexts& mStates;
    std::unique_ptr<FrmOptions> mOptions;
};

}  // namespace howa
