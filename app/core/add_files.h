// Adding files to the work list, with the checks every candidate passes.
#pragma once

#include <string>
#include <vector>

#include "engine/user_surface.h"
#include "file_list.h"

namespace howa {

// Folders, empty files and already listed paths (compared as the file system
// compares names, see samePath) are
// refused with their messages; the rest are appended in order. Errors end the
// procedure and go to the error reporter.
void AddFilesToList(const std::vector<std::string>& paths, FileList& list, UserSurface& ui);

// The files an open dialog's answer names, given as the answer's pieces:
// one path, or a folder followed by the names chosen in it.
std::vector<std::string> chosenFiles(const std::vector<std::string>& pieces);

// Paths compared as the list compares them: samePath with the platform's style.
bool samePathText(const std::string& a, const std::string& b);

// The name shown for a path in the refusal lists: the text after the last
// separator.
std::string shownName(const std::string& path);

}  // namespace howa
