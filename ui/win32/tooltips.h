// The tooltips of one window's controls, in one tooltip control.
#pragma once

#include <windows.h>

#include <string>

namespace howa::win32 {

class Tooltips {
public:
    Tooltips() = default;
    Tooltips(const Tooltips&) = delete;
    Tooltips& operator=(const Tooltips&) = delete;
    ~Tooltips();
    void create(HWND owner);
    // Adds the tip, or replaces its text when the control has one.
    void set(HWND control, const std::string& text);
    std::string text(HWND control) const;
    HWND hwnd() const { return hwnd_; }

private:
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
};

}  // namespace howa::win32
