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

Tooltips::~Tooltips() {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void Tooltips::create(HWND owner) {
    owner_ = owner;
    // Not owned by the window: an owned topmost popup keeps wine from putting
    // its owner into the topmost band.
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

void Tooltips::set(HWND control, const std::string& text) {
    std::wstring w = wide(text);
    // The query copies the tool's present text into the record's buffer.
    wchar_t present[256] = L"";
    TTTOOLINFOW ti = toolOf(owner_, control, present);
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
