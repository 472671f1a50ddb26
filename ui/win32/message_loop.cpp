/*
 * Both the blocking outer loop and the draining one used inside long jobs feed dispatch, which
 * offers each message to the registered windows before ordinary delivery.
 */
#include "message_loop.h"

#include <algorithm>

namespace howa::win32 {

void MessageLoop::removeDialogWindow(HWND window) {
    dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), window), dialogs_.end());
}

void MessageLoop::dispatch(MSG& msg) {
    // Returning at once avoids a second delivery and leaves the iteration before it can touch a
    // list that the handler may have shortened through removeDialogWindow.
    for (HWND window : dialogs_)
        if (IsWindow(window) && (msg.hwnd == window || IsChild(window, msg.hwnd)) && IsDialogMessageW(window, &msg))
            return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int MessageLoop::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
    return static_cast<int>(msg.wParam);
}

bool MessageLoop::pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        dispatch(msg);
    }
    return true;
}

}  // namespace howa::win32
