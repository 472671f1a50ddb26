// Window places are designed in twips (1/1440 inch); on screen they are
// pixels at the monitor's DPI, and the font is the system's message font at
// that DPI.
#pragma once

#include <windows.h>

namespace howa::win32 {

struct DpiScale {
    UINT dpi = 96;

    int x(int twips) const { return MulDiv(twips, static_cast<int>(dpi), 1440); }
    int y(int twips) const { return MulDiv(twips, static_cast<int>(dpi), 1440); }
    int toTwips(int pixels) const { return MulDiv(pixels, 1440, static_cast<int>(dpi)); }
};

// The DPI of the monitor the window is on (the system DPI where the system
// cannot tell per monitor).
DpiScale dpiOf(HWND hwnd);

// Outer window size for a client size, at the window's DPI.
SIZE outerSize(HWND hwnd, int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu);

// The system's message font (NONCLIENTMETRICSW) at a DPI; the caller owns it.
HFONT createUiFont(UINT dpi);
// A font by face and points at a DPI; the caller owns it.
HFONT createFont(const wchar_t* face, int points, BYTE charset, UINT dpi);

// Gives the font to a window and all its children.
void setFontOnTree(HWND parent, HFONT font);

}  // namespace howa::win32
