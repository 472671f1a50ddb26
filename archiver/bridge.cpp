#include "bridge.h"

#include "engine/errors.h"
#include "growing_melt.h"
#include "manage_cmp_melt.h"
#include "melt_archive.h"
#include "worker_call.h"

namespace howa {

bool ArchiverBridge::compressorPresent(int32_t kind) const {
    switch (kind) {
    case kCmpCab: return states_.gstrVerCab != absentText("CAB32.DLL");
    case kCmpLzh: return states_.gstrVerUnlha != absentText("UNLHA32.DLL");
    case kCmpGz: return states_.gstrVerTar != absentText("TAR32.DLL");
    default: return false;
    }
}

int32_t ArchiverBridge::compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                                 const std::string& fileName) {
    Archiver* archiver = kind == kCmpCab ? archivers_.cab.get()
                         : kind == kCmpLzh ? archivers_.unlha.get()
                         : kind == kCmpGz ? archivers_.tar.get()
                                          : nullptr;
    if (!archiver) raise(kind == kCmpCab ? errNoCab32 : kind == kCmpLzh ? errNoUnlha32 : errNoTar32);
    for (const std::string* p : {&archivePath, &folder, &fileName}) checkCommandPath(*archiver, *p);
    return runArchiverCommand(ui, *archiver, nullptr, [&]() -> int32_t {
        switch (kind) {
        case kCmpCab: return flngCmpCab(*archiver, hwnd_, archivePath, folder, fileName);
        case kCmpLzh:
            archiver->UnlhaSetCursorMode(false);
            return flngCmpLzh(*archiver, hwnd_, archivePath, folder, fileName);
        default: return flngCmpGz(*archiver, hwnd_, archivePath, folder, fileName);
        }
    });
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
    if (!archiver) return nullptr;
    return startGrowingMelt(*archiver, growing, partialPath, archivePath, destFolder, showDialog, rules);
}

}  // namespace howa
