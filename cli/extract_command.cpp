/*
 * Extracts archives one after another, each into a folder of its own, and turns a thrown error
 * into a message and a false result, so the next archive still gets its turn. runExtract makes the
 * paths full, then extractOne derives the destination, checks the archive and hands both to
 * MeltArchive. One TerminalSurface serves the whole command. The exit code is 0 only when every
 * archive succeeded, otherwise 1.
 */
#include "extract_command.h"

#include <iostream>

#include "app/core/show_err_msg.h"
#include "archiver/melt_archive.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "full_path.h"
#include "terminal_surface.h"

namespace howa::cli {
std::string extractDestination(const std::string& archive, const std::string& chosenFolder) {
    std::string name = fstrStripPath(fstrRemoveExtension(archive));
    if (chosenFolder.empty()) return fstrAddBackslash(fstrRemoveFileSpec(archive)) + name;
    if (lookupPath(chosenFolder) == Lookup::Missing) raise(errBadExtractPath, chosenFolder);
    return fstrAddBackslash(chosenFolder) + name;
}

bool extractOne(UserSurface& ui, const DllStateTexts& states, const ArchiverSet& archivers,
                const std::string& archive, const std::string& chosenFolder) {
    try {
        // The destination is worked out first, so a missing chosen folder is reported even when
        // the archive is missing too.
        std::string dest = extractDestination(archive, chosenFolder);
        // The window's list only ever holds files that exist.
        Lookup kind = lookupPath(archive);
        if (kind == Lookup::Missing) raise(errFileNotFound, archive);
        if (kind != Lookup::File) raise(errNotPlainFile, archive + ": 通常のファイルではありません。");
        MeltArchive(ui, states, archivers, 0, archive, dest, true);
        ui.message("解凍終了", MsgButtons::Ok, MsgIcon::Information);
        return true;
    } catch (const HowaError& e) {
        ui.setCaption("ホワリン-エラー発生");
        ShowErrMsg(ui, e.number(), e.description());
    } catch (const std::exception& e) {
        ui.setCaption("ホワリン-エラー発生");
        ShowErrMsg(ui, errInvalidProcCall, e.what());
    }
    std::cerr << "howa: 対象ファイル: " << archive << std::endl;
    return false;
}

int runExtract(const Arguments& args) {
    // No handlers here: the archivers do not look at a stop, so Ctrl-C and
    // the termination signals end an extraction at once, as they always did.
    TerminalSurface ui(args.yes, args.quiet);
    std::string chosen = args.dest.empty() ? std::string() : fullPath(args.dest);
    bool allOk = true;
    for (const std::string& f : args.files)
        allOk = extractOne(ui, dllStates(), programArchivers(), fullPath(f), chosen) && allOk;
    return allOk ? 0 : 1;
}

}  // namespace howa::cli
