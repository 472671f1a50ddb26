// One copy of the program at a time, by a named mutex that lives as long as
// the first copy. The first copy records its main window in a named shared
// block, where a second copy started with files finds it and hands the files
// over (WM_COPYDATA) before it ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace howa::win32 {

// WM_COPYDATA's tag for a hand-over: the wide paths, each ended by a NUL.
inline constexpr ULONG_PTR kHandOverTag = 0x686F7761;  // "howa"
// Posted by the main window to itself, to take handed-over files once the
// sender has been answered.
inline constexpr UINT kHandOverArrived = WM_APP + 0x48;

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // False when another copy already holds the mutex.
    bool first() const { return first_; }

    // First copy: where the others find its main window.
    void publish(HWND mainWindow);
    // Second copy: hands the files (full paths) to the first copy's window
    // and lets it come to the front; waits a few seconds for a first copy
    // that is still starting. False when none took them.
    bool handOver(const std::vector<std::wstring>& paths) const;

private:
    HANDLE mutex_ = nullptr;
    HANDLE shared_ = nullptr;
    bool first_ = true;
};

// The program's file arguments, as full paths (a relative one is taken from
// the folder it was started in, which the running copy does not share).
std::vector<std::wstring> fileArguments();

// The paths of a hand-over message; empty when it is none.
std::vector<std::string> handedOverPaths(const COPYDATASTRUCT& data);

}  // namespace howa::win32
