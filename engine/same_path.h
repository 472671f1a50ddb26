// Whether two path texts name the same file as far as the file system's own
// name comparison goes: Windows folds letter case (and takes either
// separator), Linux compares names exactly.
#pragma once

#include <string_view>

#include "paths.h"

namespace howa {

bool samePath(std::string_view a, std::string_view b, PathStyle style = nativePathStyle());

}  // namespace howa
