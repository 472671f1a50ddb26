/*
 * Turns DPI into window sizes and fonts, using the per-DPI calls of user32 where the system has
 * them and the system DPI otherwise. Each lookup is kept in a function-local static, so a missing
 * entry point stays null and selects the older call from then on. Fonts are created for the
 * caller, who deletes them.
 */
#include "dpi_scale.h"

namespace howa::win32 {
namespace {

// Entry points of newer systems, looked up once so the program still starts
// where they are missing.
template <typename F>
F user32Entry(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

UINT systemDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

DpiScale dpiOf(HWND hwnd) {
    static const auto forWindow = user32Entry<GetDpiForWindowFn>("GetDpiForWindow");
    // A null window, a missing entry point or an answer of 0 leads to the system DPI, so the
    // result is not 0 and can serve as a divisor.
    UINT dpi = hwnd && forWindow ? forWindow(hwnd) : 0;
    return DpiScale{dpi ? dpi : systemDpi()};
}

SIZE outerSize(HWND hwnd, int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu) {
    static const auto adjust = user32Entry<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    if (adjust) adjust(&r, style, menu, exStyle, dpiOf(hwnd).dpi);
    else AdjustWindowRectEx(&r, style, menu, exStyle);
    // The frame grows the rectangle outwards, so left and top turn negative and the size is the
    // difference, not right and bottom alone.
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HFONT createUiFont(UINT dpi) {
    static const auto forDpi = user32Entry<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The older call gives the height at the system DPI: -12 at 96 becomes -18 for a DPI of 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(systemDpi()));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

HFONT createFont(const wchar_t* face, int points, BYTE charset, UINT dpi) {
    LOGFONTW lf{};
    // A negative height means character height without internal leading: 9 points at 96 DPI give
    // -12.
    lf.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // Cuts a longer name to LF_FACESIZE - 1 characters and ends it with a NUL.
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

namespace {

BOOL CALLBACK setFontOn(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

}  // namespace

// EnumChildWindows goes down to grandchildren as well. The controls do not own the font, so it has
// to outlive their use of it.
void setFontOnTree(HWND parent, HFONT font) { EnumChildWindows(parent, setFontOn, reinterpret_cast<LPARAM>(font)); }

}  // namespace howa::win32
