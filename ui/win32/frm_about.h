// frmAbout: the version window, modal over the main window, with one row per
// archiver as the start-up probe found it.
#pragma once

#include <windows.h>

#include "app/core/window_ports.h"
#include "archiver/probe.h"
#include "message_loop.h"
#include "window_base.h"

namespace howa::win32 {

inline constexpr const wchar_t* kAboutClass = L"HowaAbout";

class FrmAbout : public Window, public VersionWindowPort {
public:
    FrmAbout(const DllStateTexts& states, MessageLoop& loop, HWND owner);
    ~FrmAbout() override;

    // Shows the window and returns when it is closed; the owner (the main
    // window) is disabled meanwhile.
    void showModal() override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void close();

    const DllStateTexts& states_;
    MessageLoop& loop_;
    HWND owner_;
    HFONT font_ = nullptr;
    HFONT listFont_ = nullptr;
    bool open_ = false;
};

}  // namespace howa::win32
