// The program's message loop, also run from inside long jobs: the keyboard
// of every window goes through IsDialogMessageW (Tab, access keys, Enter and
// Esc).
#pragma once

#include <windows.h>

#include <vector>

namespace howa::win32 {

class MessageLoop {
public:
    void addDialogWindow(HWND window) { dialogs_.push_back(window); }
    void removeDialogWindow(HWND window);

    // Until WM_QUIT; returns its code.
    int run();
    // Everything waiting now; false when WM_QUIT came (it is posted again
    // for the outer loop).
    bool pump();
    void dispatch(MSG& msg);

private:
    std::vector<HWND> dialogs_;
};

}  // namespace howa::win32
