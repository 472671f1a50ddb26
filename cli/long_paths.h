// Full paths of 260 characters and more on Windows: the manifest declares the
// program long-path aware, but that holds only where the system allows it,
// so such paths get the \\?\ form, which every wide file call takes.
#pragma once

#include <string>

namespace howa::cli {

#ifdef _WIN32
// "C:\a\..." becomes "\\?\C:\a\...", "\\server\share\..." becomes
// "\\?\UNC\server\share\..." when the path is at least as long as a folder
// name may be (MAX_PATH less 12); shorter paths, relative ones and those
// already in that form stay as they are. Forward slashes become backslashes
// in the long form, which takes no other separator.
std::string longPathForm(const std::string& fullPath);
#else
inline std::string longPathForm(const std::string& fullPath) { return fullPath; }
#endif

}  // namespace howa::cli
