// The progress bar: a native msctls_progress32 filling its host (the white
// picture box picPrgSep), positions 0..100.
#pragma once

#include <windows.h>

namespace howa::win32 {

class ProgressBar {
public:
    ProgressBar() = default;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar();

    // Attaches to a host: an earlier control is destroyed; the new one shows
    // an empty bar.
    void PictureBox(HWND host);
    // Re-fits the control to its host (after the host moved or was resized).
    void fitToHost();
    // Clamped to 0..100, stored and sent, also when unchanged.
    void Value(int value);
    int Value() const { return value_; }
    HWND hwnd() const { return hwnd_; }

private:
    HWND host_ = nullptr;
    HWND hwnd_ = nullptr;
    int value_ = 0;
};

}  // namespace howa::win32
