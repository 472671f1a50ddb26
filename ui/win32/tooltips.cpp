#include "tooltips.h"

#include <commctrl.h>

#include "wide_text.h"

namespace howa::win32 {
namespace {

TTTOOLINFOW toolOf(HWND owner, HWND control, wchar_t* text) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = text;
    return ti;
}

}  // namespace

void Tooltips::create(HWND owner) {
    owner_ = owner;
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

void Tooltips::set(HWND control, const std::string& text) {
    std::wstring w = wide(text);
    TTTOOLINFOW ti = toolOf(owner_, control, w.data());
    if (SendMessageW(hwnd_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) {
        ti.lpszText = w.data();
        SendMessageW(hwnd_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    } else {
        ti = toolOf(owner_, control, w.data());
        SendMessageW(hwnd_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

std::string Tooltips::text(HWND control) const {
    wchar_t buffer[256] = L"";
    TTTOOLINFOW ti = toolOf(owner_, control, buffer);
    // TTM_GETTEXTW fills the buffer the record points to (80 characters are
    // always safe; the tips are shorter).
    SendMessageW(hwnd_, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    return utf8(buffer);
}

}  // namespace howa::win32
