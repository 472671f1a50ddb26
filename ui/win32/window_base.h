// One C++ object per top-level window: the window procedure is a static
// trampoline that finds the object through GWLP_USERDATA and hands the
// message to its handler.
#pragma once

#include <windows.h>

namespace howa::win32 {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }

protected:
    // Registers the class once per process (the icon from the resources).
    static void registerClass(const wchar_t* className, HBRUSH background);
    // Creates the window with this object behind it.
    HWND create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle, int x, int y, int w,
                int h, HWND owner, HMENU menu);
    // Everything not handled goes to DefWindowProcW.
    virtual LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp);
    // After WM_NCDESTROY: the handle is gone.
    virtual void onDestroyed() {}

private:
    static LRESULT CALLBACK trampoline(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

}  // namespace howa::win32
