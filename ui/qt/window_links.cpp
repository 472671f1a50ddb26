#include "settings/settings_file.h"
#include "window_links.h"

#include <QMenuBar>

#include "app/core/melt_file.h"
#include "ui/qt/frmabout.h"
#include "melt_surface.h"
#include "top_most.h"

namespace howa {

WindowLinks::WindowLinks(FrmMain& main, OptionsRecord& record, const DllStateTexts& states)
    : mMain(main), mRecord(record), mStates(states),
      mOptions(std::make_unique<FrmOptions>(
          record, std::array<std::string, 3>{states.gstrVerCab, states.gstrVerUnlha, states.gstrVerTar}, *this)) {
    mMain.setOptionsWindow(this);
    mMain.setVersionWindow(this);
    mMain.setMeltCommand([this](FrmMain&) { meltFile(); });
}

WindowLinks::~WindowLinks() {
    mMain.setOptionsWindow(nullptr);
    mMain.setVersionWindow(nullptr);
    mMain.setMeltCommand({});
    mOptions->unload(true);
}

void WindowLinks::SetTopMost(QWidget* window, bool onTop) { howa::SetTopMost(window, onTop); }

// The main window's rules take both windows out of the band and back.
void WindowLinks::showModal() {
    FrmAbout about(mStates, {}, &mMain);
    // The main window has left the band for it; the options window may not.
    if (onTopMode(mMain.onTopColour())) about.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    about.exec();
}

void WindowLinks::meltFile() {
    FileListBox* list = mMain.fileList();
    ArchiverPort* archivers = mMain.archivers();
    if (!archivers) return;
    MeltSurface ui(mMain, &mMain);
    // Events are pumped while the archiver works: the window takes no command
    // meanwhile, and what is clicked on its disabled controls is dropped.
    QWidget* controls[] = {mMain.centralWidget(), mMain.menuBar()};
    for (QWidget* w : controls) w->setEnabled(false);
    mnuMeltFile_Click(ui, *list, list->currentRow(), *archivers, mRecord.pPackDisp(), mMain.contactAddress());
    for (QWidget* w : controls) w->setEnabled(true);
}

}  // namespace howa
