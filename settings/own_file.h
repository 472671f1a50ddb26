// Setting.ini on the disk. On POSIX systems the file is read and written
// only as a plain file of this user's, in a folder of this user's that no
// one else may write, with no link followed at the folder or the file: root
// running with another user's HOME must neither read nor create files
// through links that user planted.
#pragma once

#include <optional>
#include <string>

namespace howa {

// The file's bytes; nothing when it is missing, unreadable, or not such a
// file (a link, another user's file, a file with other names, a folder).
std::optional<std::string> readOwnFile(const std::string& path);

// Puts bytes under the name whole, in one rename: a reader (or a crash)
// sees the old file or the new one, never a mix. The new file is 0600 less
// the umask, and never wider than the file it replaces. False, with the
// name left as it was, when the folder or the file there is not the user's
// as readOwnFile requires, when the file there is read-only, or on a
// write error.
bool replaceOwnFile(const std::string& path, const std::string& bytes);

}  // namespace howa
