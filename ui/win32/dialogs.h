// The system's file and folder dialogs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace howa::win32 {

// "ファイル追加(&O)...": the open dialog, several files at once, filters
// "すべてのファイル (*.*)" and "テキスト ファイル (*.txt)". The chosen
// full paths; none when cancelled.
std::vector<std::string> askFilesToAdd(HWND owner);

// The open dialog's answer: one full path, or the folder, then each name,
// separated by NUL characters.
std::vector<std::string> splitOpenAnswer(const std::wstring& answer);

// The shell's folder browser opened on start; the chosen folder's path, ""
// when cancelled or when the choice has no file-system path.
std::string fstrBrowseFolder(HWND owner, const std::string& prompt, const std::string& start);

}  // namespace howa::win32
