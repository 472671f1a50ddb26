#include "settings/settings_file.h"
#include "window_links.h"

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
    about.exec();
}

void WindowLinks::meltFile() {
    FileListBox* list = mMain.fileList();
    ArchiverPort* archivers = mMain.archivers();
    if (!archivers) return;
    MeltSurface ui(mMain, &mMain);
    mnuMeltFile_Click(ui, *list, list->currentRow(), *archivers, mRecord.pPackDisp(), mMain.contactAddress());
}

}  // namespace howa
