// The window and the shell: its taskbar button during runs, and files
// handed over by a second copy of the program.
#include "frm_main.h"
#include "single_instance.h"

namespace howa::win32 {

void FrmMain::showTaskbarProgress(TaskbarProgress state, int percent) { taskbar_.show(state, percent); }

bool FrmMain::windowActive() const {
    // Down on the taskbar it is not seen, even while Windows (or wine's window
    // manager, a moment after the minimize) still calls it the active one.
    if (IsIconic(hwnd())) return false;
    HWND front = GetForegroundWindow();
    // A message box or the options window of its own counts as the window.
    return front && (front == hwnd() || GetAncestor(front, GA_ROOTOWNER) == hwnd());
}

void FrmMain::drawAttention() { taskbar_.flash(); }

bool FrmMain::shellMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (taskbar_.buttonCreated(msg)) {
        result = 0;
        return true;
    }
    switch (msg) {
    case WM_COPYDATA: {
        const std::vector<std::string> paths = handedOverPaths(*reinterpret_cast<const COPYDATASTRUCT*>(lp));
        if (paths.empty()) return false;
        // The sender waits for this answer: the files are listed after it,
        // as a drop is, and may bring up messages.
        handedOver_.insert(handedOver_.end(), paths.begin(), paths.end());
        comeToFront_ = true;
        PostMessageW(hwnd(), kHandOverArrived, 0, 0);
        result = TRUE;
        return true;
    }
    case kHandOverArrived:
        if (comeToFront_) {
            comeToFront_ = false;
            if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
            SetForegroundWindow(hwnd());
        }
        // While a window of its own (a message box, the version window)
        // disables this one, the files wait for it to close.
        if (!handedOver_.empty() && IsWindowEnabled(hwnd())) {
            std::vector<std::string> paths;
            paths.swap(handedOver_);
            AddFilesToList(paths);
        }
        result = 0;
        return true;
    case WM_ENABLE:
        if (wp && !handedOver_.empty()) PostMessageW(hwnd(), kHandOverArrived, 0, 0);
        return false;
    default: return false;
    }
}

}  // namespace howa::win32
