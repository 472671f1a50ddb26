// Every message box of the program goes through here: captioned with the
// application title "howa", icons and buttons as the caller asks. Tests
// script the answers and read back what was shown, in the process
// (script()) or from outside it (the environment: HOWA_MESSAGE_LOG names a
// file that gets every box's text, HOWA_MESSAGE_ANSWERS the answers to
// questions, such as "no,cancel").
#pragma once

#include <windows.h>

#include <string>

#include "app/core/shown_boxes.h"
#include "engine/user_surface.h"

namespace howa::win32 {

inline constexpr const wchar_t* kAppTitle = L"howa";

using howa::ShownBox;

class MessageService : public ShownBoxes {
public:
    // Scripted from the environment when HOWA_MESSAGE_LOG is set.
    MessageService();

    MsgAnswer show(HWND owner, const std::string& text, MsgButtons buttons, MsgIcon icon);

private:
    MsgAnswer ask(HWND owner, const std::string& text, MsgButtons buttons, MsgIcon icon);

    std::wstring logPath_;
};

}  // namespace howa::win32
