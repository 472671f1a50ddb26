#include "bridge.h"

namespace howa {

bool ArchiverBridge::compressorPresent(int32_t kind) const {
    switch (kind) {
    case kCmpCab: return states_.gstrVerCab != absentText("CAB32.DLL");
    case kCmpLzh: return states_.gstrVerUnlha != absentText("UNLHA32.DLL");
    case kCmpGz: return states_.gstrVerTar != absentText("TAR32.DLL");
    default: return false;
    }
}

int32_t ArchiverBridge::compress(int32_t, const std::string&, const std::string&, const std::string&) {
    return 1;
}

void ArchiverBridge::meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                                 bool showDialog) {
    NoArchivers none;
    none.meltArchive(ui, archivePath, destFolder, showDialog);
}

}  // namespace howa
