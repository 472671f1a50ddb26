// The rows of the version window: one per archiver, label then value.
#pragma once

#include <string>
#include <vector>

#include "probe.h"

namespace howa {

// Six rows, UNRAR32 before UnGCA32: " CAB32.DLL---------" + "v1.20", "なし"
// for an absent archiver, "使用不可" for an UNRAR32 without its UNRAR.DLL.
std::vector<std::string> aboutRows(const DllStateTexts& states);

}  // namespace howa
