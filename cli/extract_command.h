// howa-cli extract: each archive into a folder named after it.
#pragma once

#include <string>

#include "archiver/archiver.h"
#include "archiver/probe.h"
#include "arguments.h"
#include "engine/user_surface.h"

namespace howa::cli {

// The folder an archive is extracted into: beside the archive, or inside the
// chosen folder (which must exist: errBadExtractPath), named after the
// archive less its last extension.
std::string extractDestination(const std::string& archive, const std::string& chosenFolder);

// Extracts one archive and reports the end or the error; true on success.
bool extractOne(UserSurface& ui, const DllStateTexts& states, const ArchiverSet& archivers,
                const std::string& archive, const std::string& chosenFolder);

int runExtract(const Arguments& args);

}  // namespace howa::cli
