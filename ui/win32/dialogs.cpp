/*
 * Runs the system's open dialog and folder browser modally over an owner window and hands their
 * answers back as UTF-8 paths. The open dialog's NUL-separated buffer is cut at its end, split
 * into pieces and passed to chosenFiles. Both dialogs report a cancel as an empty result.
 */
#include "dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include "app/core/add_files.h"
#include "wide_text.h"

namespace howa::win32 {
namespace {

constexpr DWORD kMaxFileSize = 16383;

// start is the lParam of BROWSEINFOW, a pointer to the wide start path. The selection can be set
// once the dialog exists, hence on BFFM_INITIALIZED; TRUE says the value is a path, not an item
// list.
int CALLBACK BrowseCallbackProc(HWND hwnd, UINT msg, LPARAM, LPARAM start) {
    if (msg == BFFM_INITIALIZED) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

}  // namespace

std::vector<std::string> splitOpenAnswer(const std::wstring& answer) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // "C:\d", NUL, "a.txt" gives two pieces; an answer without a NUL gives one, and an empty
    // answer none.
    while (start < answer.size()) {
        size_t end = answer.find(L'\0', start);
        if (end == std::wstring::npos) end = answer.size();
        pieces.push_back(utf8(answer.substr(start, end - start)));
        start = end + 1;
    }
    return chosenFiles(pieces);
}

std::vector<std::string> askFilesToAdd(HWND owner) {
    std::wstring buffer(kMaxFileSize, L'\0');
    static const wchar_t filter[] = L"すべてのファイル (*.*)\0*.*\0テキスト ファイル (*.txt)\0*.txt\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMaxFileSize;
    ofn.lpstrDefExt = L"";
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameW(&ofn)) return {};
    // The answer ends at the first double NUL.
    size_t end = 0;
    while (end + 1 < buffer.size() && !(buffer[end] == L'\0' && buffer[end + 1] == L'\0')) ++end;
    // A single path is followed by NULs too, so the same scan ends it.
    return splitOpenAnswer(buffer.substr(0, end));
}

std::string fstrBrowseFolder(HWND owner, const std::string& prompt, const std::string& start) {
    const std::wstring title = wide(prompt);
    const std::wstring startDir = wide(start);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(startDir.c_str());
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (!item) return {};
    std::string result;
    wchar_t path[MAX_PATH * 4] = L"";
    if (SHGetPathFromIDListW(item, path)) result = utf8(path);
    // The shell allocated the item list, so it is freed here even when it has no path.
    CoTaskMemFree(item);
    return result;
}

}  // namespace howa::win32
