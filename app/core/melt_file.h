// The file list's extract command: the current entry is extracted into a
// folder named after it, beside it or inside the chosen extraction folder,
// and leaves the list whatever happens.
#pragma once

#include <string>

#include "app/core/file_list.h"
#include "engine/archiver_port.h"
#include "engine/user_surface.h"

namespace howa {

// Where an archive's contents go: fstrAddBackslash(base) + its name without
// its last extension, base being the archive's folder when packDisp is "".
// Raises errBadExtractPath when packDisp names nothing that exists.
std::string meltDestination(const std::string& archive, const std::string& packDisp);

// mnuMeltFile: extracts list entry `current` (the list's current item)
// through the archivers, with the archiver's own progress dialog. Every
// failure is reported through the error reporter; never raises.
void mnuMeltFile_Click(UserSurface& ui, FileList& list, int current, ArchiverPort& archivers,
                       const std::string& packDisp, const std::string& contact);

}  // namespace howa
