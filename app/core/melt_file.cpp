#include "melt_file.h"


#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "show_err_msg.h"

namespace howa {

std::string meltDestination(const std::string& archive, const std::string& packDisp) {
    const std::string name = fstrStripPath(fstrRemoveExtension(archive));
    if (packDisp.empty()) return fstrAddBackslash(fstrRemoveFileSpec(archive)) + name;
    // Checked before any archiver is called; the named folder itself is
    // created by the archiver.
    if (lookupPath(packDisp) == Lookup::Missing) raise(errBadExtractPath, packDisp);
    return fstrAddBackslash(packDisp) + name;
}

void mnuMeltFile_Click(UserSurface& ui, FileList& list, int current, ArchiverPort& archivers,
                       const std::string& packDisp, const std::string& contact) {
    if (current < 0 || current >= list.count()) return;
    int32_t number = 0;
    std::string description;
    try {
        const std::string archive = list.at(current);
        const std::string dest = meltDestination(archive, packDisp);
        ExtractionRules rules;  // the archive itself is kept by the bridge
        archivers.meltArchive(ui, archive, dest, true, rules);
        list.RemoveListItem(current);
        ui.message("解凍終了", MsgButtons::Ok, MsgIcon::Information);
        return;
    } catch (...) {
        CaughtError e = currentError();
        number = e.number;
        description = e.description;
    }
    // The archive leaves the list whether or not it could be extracted.
    if (current < list.count()) list.RemoveListItem(current);
    ui.setCaption("ホワリン-エラー発生");
    ShowErrMsg(ui, number, description, contact);
}

}  // namespace howa
