// Drives howa.exe's windows the way the system does: button clicks, list
// box messages and synthesized file drops, then reads the controls back.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "ui/win32/wide_text.h"

namespace howa::test {

inline std::string windowText(HWND hwnd) {
    wchar_t buffer[1024] = L"";
    GetWindowTextW(hwnd, buffer, 1024);
    return win32::utf8(buffer);
}

inline void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

inline int listCount(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); }

inline std::vector<std::string> listEntries(HWND list) {
    std::vector<std::string> out;
    for (int i = 0; i < listCount(list); ++i) {
        wchar_t buffer[1024] = L"";
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        out.push_back(win32::utf8(buffer));
    }
    return out;
}

// A drop from Explorer: a DROPFILES block with the wide paths, handed over
// as WM_DROPFILES (the receiver frees it with DragFinish).
inline void dropFiles(HWND target, const std::vector<std::string>& paths) {
    std::wstring list;
    for (const auto& p : paths) list += win32::wide(p) + L'\0';
    list += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    SendMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// Every message waiting now.
inline void pumpAll() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps until done() holds or about five seconds have passed: under a
// window manager a minimize or a restore comes back through the X server, so
// its messages may still be on their way when the queue is empty.
template <typename Done>
bool pumpUntil(Done done) {
    for (int i = 0; i < 500; ++i) {
        pumpAll();
        if (done()) return true;
        Sleep(10);
    }
    return done();
}

}  // namespace howa::test
