// Every message box of the program goes through here: captioned with the
// application title "howa", icons and buttons as the caller asks. Tests
// script the answers and read back what was shown, in the process
// (script()) or from outside it (the environment: HOWA_MESSAGE_LOG names a
// file that gets every box's text, HOWA_MESSAGE_ANSWERS the answers to
// questions, such as "no,cancel").
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/user_surface.h"

namespace howa::win32 {

inline constexpr const wchar_t* kAppTitle = L"howa";

struct ShownBox {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
};

class MessageService {
public:
    // Scripted from the environment when HOWA_MESSAGE_LOG is set.
    MessageService();

    MsgAnswer show(HWND owner, const std::string& text, MsgButtons buttons, MsgIcon icon);

    // Scripted mode: no box is shown; questions take the answers in order and
    // then the accepting one (Yes / OK). onShow runs after each recorded box.
    void script(std::deque<MsgAnswer> answers = {});
    bool scripted() const { return scripted_; }
    std::function<void(const ShownBox&)> onShow;

    const std::vector<ShownBox>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }

private:
    MsgAnswer ask(HWND owner, const std::string& text, MsgButtons buttons, MsgIcon icon);

    bool scripted_ = false;
    std::wstring logPath_;
    std::deque<MsgAnswer> answers_;
    std::vector<ShownBox> shown_;
};

}  // namespace howa::win32
