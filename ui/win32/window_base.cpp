/*
 * Ties a native window to a C++ object. create() passes the object along with the creation call,
 * trampoline() stores it in the window at WM_NCCREATE, and later messages go to its onMessage().
 * The tie is cut from either side: when the window is destroyed, or when the object is.
 */
#include "window_base.h"

#include "resource.h"

namespace howa::win32 {

Window::~Window() {
    if (hwnd_) {
        // The derived part of the object is already gone, so the tie is cut first: messages sent
        // during DestroyWindow then go to DefWindowProcW instead of this object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Window::registerClass(const wchar_t* className, HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, className, &wc)) return;
    // Set again after the failed query, since RegisterClassExW needs the size.
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Window::trampoline;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_HOWA));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_HOWA), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&wc);
}

HWND Window::create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle, int x, int y,
                    int w, int h, HWND owner, HMENU menu) {
    // hwnd_ is set by trampoline() during this call, so handlers can use it before the call
    // returns.
    return CreateWindowExW(exStyle, className, caption, style, x, y, w, h, owner, menu, GetModuleHandleW(nullptr),
                           this);
}

LRESULT Window::onMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT CALLBACK Window::trampoline(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // known yet.
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The handler runs while hwnd_ is still valid. onDestroyed() comes last, and the object is
        // not touched after it.
        LRESULT r = self->onMessage(msg, wp, lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->onDestroyed();
        return r;
    }
    return self->onMessage(msg, wp, lp);
}

}  // namespace howa::win32
