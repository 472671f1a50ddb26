// frmAbout: the version window, modal over the main window, with one row per
// archiver as the start-up probe found it, and under the row of a library
// that is there but cannot be used, the probe's reason, wrapped to the list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/core/about_window_design.h"
#include "app/core/window_ports.h"
#include "archiver/probe.h"
#include "message_loop.h"
#include "window_base.h"

namespace howa::win32 {

inline constexpr const wchar_t* kAboutClass = L"HowaAbout";

class FrmAbout : public Window, public VersionWindowPort {
public:
    // reasons: one per row, "" for none (archiverLoadProblemsByRow).
    FrmAbout(const DllStateTexts& states, std::vector<std::string> reasons, MessageLoop& loop, HWND owner);
    ~FrmAbout() override;

    // Shows the window and returns when it is closed; the owner (the main
    // window) is disabled meanwhile.
    void showModal() override;
    // What starts each line of a reason under its row.
    static std::wstring reasonIndent();
    // The child window id of a control of the design.
    static int controlId(AboutControl id);

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void close();

    const DllStateTexts& states_;
    std::vector<std::string> reasons_;
    MessageLoop& loop_;
    HWND owner_;
    HFONT font_ = nullptr;
    HFONT listFont_ = nullptr;
    bool open_ = false;
};

}  // namespace howa::win32
