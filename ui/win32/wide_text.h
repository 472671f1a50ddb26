// The program's texts are UTF-8; every window call takes UTF-16.
#pragma once

#include <string>

namespace howa::win32 {

std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& text);

}  // namespace howa::win32
