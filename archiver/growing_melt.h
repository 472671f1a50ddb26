// The extraction of an archive that is still being written, on a worker of
// its archiver, ended on the caller's thread as MeltArchive ends.
#pragma once

#include <memory>
#include <string>

#include "archiver.h"
#include "engine/archiver_port.h"

namespace howa {

std::unique_ptr<MeltingJob> startGrowingMelt(Archiver& archiver, GrowingFile& growing, const std::string& partialPath,
                                             const std::string& archivePath, const std::string& destFolder,
                                             bool showDialog, ExtractionRules& rules);

}  // namespace howa
