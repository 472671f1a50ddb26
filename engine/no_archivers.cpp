/*
 * Refuses every extraction, raising an error picked by the archive name's extension.
 */
#include <algorithm>
#include <cctype>

#include "archiver_port.h"
#include "errors.h"
#include "paths.h"

namespace howa {

void NoArchivers::meltArchive(UserSurface& ui, const std::string& archivePath, const std::string&, bool,
                              ExtractionRules&) {
    std::string ext = fstrFindExtension(archivePath);
    // ZIP matches zip this way; unsigned char keeps bytes from 0x80 up from reaching tolower as
    // negatives, which is undefined.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "cab") raise(errNoCab32);
    if (ext == "lzh") raise(errNoUnlha32);
    if (ext == "tar" || ext == "gz") raise(errNoTar32);
    if (ext == "zip") raise(errNoUnzip32);
    if (ext == "rar") raise(errNoUnrar32);
    if (ext == "gca") raise(errNoUngca32);
    // Only an extension not listed above gets a message before the raise.
    ui.message("このファイルは解凍できません。", MsgButtons::Ok, MsgIcon::Exclamation);
    raise(errExtract, archivePath);
}

}  // namespace howa
