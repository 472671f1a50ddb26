// The topmost band, without moving or sizing the window.
#pragma once

#include <windows.h>

namespace howa::win32 {

inline void SetTopMost(HWND window, bool onTop) {
    if (window) SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace howa::win32
