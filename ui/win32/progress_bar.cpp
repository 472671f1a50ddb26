/*
 * Keeps one native progress control stretched over a host window and passes clamped positions to
 * it.
 */
#include "progress_bar.h"

#include <commctrl.h>

namespace howa::win32 {

ProgressBar::~ProgressBar() {
    // The control is a child of its host and dies with it, so the handle may already be stale
    // here.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void ProgressBar::PictureBox(HWND host) {
    host_ = host;
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    RECT r{};
    GetClientRect(host, &r);
    // A client rectangle starts at 0,0, so right and bottom are the width and height. The
    // control's default range is 0 to 100, which Value() relies on.
    hwnd_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom, host, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

void ProgressBar::fitToHost() {
    if (!hwnd_ || !host_) return;
    RECT r{};
    GetClientRect(host_, &r);
    MoveWindow(hwnd_, 0, 0, r.right, r.bottom, TRUE);
}

void ProgressBar::Value(int value) {
    if (value > 100) value = 100;
    if (value < 0) value = 0;
    value_ = value;
    if (hwnd_) SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

}  // namespace howa::win32
