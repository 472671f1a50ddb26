// frmAbout: the version window, modal over the main window, with one row per
// archiver as the start-up probe found it.
#pragma once

#include <windows.h>

#include <functional>

#include "archiver/probe.h"
#include "message_loop.h"
#include "window_base.h"

namespace howa::win32 {

inline constexpr const wchar_t* kAboutClass = L"HowaAbout";

class FrmAbout : public Window {
public:
    // onClosed runs when the window has gone (the main window's topmost
    // handling).
    FrmAbout(const DllStateTexts& states, MessageLoop& loop, std::function<void()> onClosed);
    ~FrmAbout() override;

    // Shows the window and returns when it is closed; the owner is disabled
    // meanwhile.
    void showModal(HWND owner);

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void close();

    const DllStateTexts& states_;
    MessageLoop& loop_;
    std::function<void()> onClosed_;
    HWND owner_ = nullptr;
    HFONT font_ = nullptr;
    HFONT listFont_ = nullptr;
    bool open_ = false;
};

}  // namespace howa::win32
