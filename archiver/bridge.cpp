/*
 * Carries the engine's packing and extraction requests to the archivers the bridge holds. Both
 * packing calls meet in pack, which picks the archiver by kind, checks the paths and runs the
 * command through runArchiverCommand. For extraction the choice of archiver is left to MeltArchive
 * and archiverWhileWritten, which get the probe's states together with the set.
 */
#include "bridge.h"

#include "engine/errors.h"
#include "growing_melt.h"
#include "manage_cmp_melt.h"
#include "melt_archive.h"
#include "worker_call.h"

namespace howa {

// Goes by the probe's text rather than by the pointer in the set; a kind other than these three
// counts as not present.
bool ArchiverBridge::compressorPresent(int32_t kind) const {
    switch (kind) {
    case kCmpCab: return states_.gstrVerCab != absentText("CAB32.DLL");
    case kCmpLzh: return states_.gstrVerUnlha != absentText("UNLHA32.DLL");
    case kCmpGz: return states_.gstrVerTar != absentText("TAR32.DLL");
    default: return false;
    }
}

// Null for an unknown kind as well as for an absent archiver, so callers test it before use. The
// set keeps ownership.
Archiver* ArchiverBridge::packerOf(int32_t kind) const {
    return kind == kCmpCab   ? archivers_.cab.get()
           : kind == kCmpLzh ? archivers_.unlha.get()
           : kind == kCmpGz  ? archivers_.tar.get()
                             : nullptr;
}

bool ArchiverBridge::packerFollowable(int32_t kind) const {
    const Archiver* archiver = packerOf(kind);
    // Both are needed: the archive has to be published as it grows, and the command has to leave
    // the calling thread free meanwhile.
    return archiver && archiver->publishesPacking() && archiver->runsOnWorker();
}

int32_t ArchiverBridge::compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                                 const std::string& fileName) {
    return pack(ui, kind, archivePath, folder, fileName, nullptr);
}

int32_t ArchiverBridge::compressFollowed(UserSurface& ui, int32_t kind, const std::string& archivePath,
                                         const std::string& folder, const std::string& fileName,
                                         FollowedArchive& follow) {
    // When the packer cannot be followed, follow is not passed on and the call packs exactly as
    // compress does.
    return pack(ui, kind, archivePath, folder, fileName, packerFollowable(kind) ? &follow : nullptr);
}

int32_t ArchiverBridge::pack(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                             const std::string& fileName, FollowedArchive* follow) {
    Archiver* archiver = packerOf(kind);
    // raise must not return, since archiver is dereferenced next. The last choice, errNoTar32,
    // also serves a kind that packerOf does not know.
    if (!archiver) raise(kind == kCmpCab ? errNoCab32 : kind == kCmpLzh ? errNoUnlha32 : errNoTar32);
    for (const std::string* p : {&archivePath, &folder, &fileName}) checkCommandPath(*archiver, *p);
    // The lambda holds this call's parameters by reference, so it must have finished by the time
    // pack returns.
    return runArchiverCommand(ui, *archiver, nullptr, [&]() -> int32_t {
        switch (kind) {
        case kCmpCab: return flngCmpCab(*archiver, hwnd_, archivePath, folder, fileName);
        case kCmpLzh:
            // Set inside the lambda so that it runs right before the command it applies to,
            // wherever that command runs.
            archiver->UnlhaSetCursorMode(false);
            return flngCmpLzh(*archiver, hwnd_, archivePath, folder, fileName);
        default: return flngCmpGz(*archiver, hwnd_, archivePath, folder, fileName);
        }
    }, follow);
}

void ArchiverBridge::meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                                 bool showDialog, ExtractionRules& rules) {
    MeltArchive(ui, states_, archivers_, hwnd_, archivePath, destFolder, showDialog, &rules);
}

bool ArchiverBridge::meltsWhileWritten(const std::string& archivePath, const std::string& destFolder) const {
    return archiverWhileWritten(states_, archivers_, archivePath, destFolder) != nullptr;
}

std::unique_ptr<MeltingJob> ArchiverBridge::startMelting(GrowingFile& growing, const std::string& partialPath,
                                                         const std::string& archivePath, const std::string& destFolder,
                                                         bool showDialog, ExtractionRules& rules) {
    Archiver* archiver = archiverWhileWritten(states_, archivers_, archivePath, destFolder);
    // The same question meltsWhileWritten asks; null tells the caller that no archiver takes this
    // archive before it is whole.
    if (!archiver) return nullptr;
    return startGrowingMelt(*archiver, growing, partialPath, archivePath, destFolder, showDialog, rules);
}

}  // namespace howa
