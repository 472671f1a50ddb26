// howa-shot-driver FOLDER NAME...: waits for howa.exe's window, opens its
// "ファイル追加(&O)..." dialog, goes into FOLDER and picks the NAMEs there,
// then leaves the window as it is for the screenshot.
// howa-shot-driver --version-window: opens the version window and leaves it open.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kAddFileCommand = 200;  // IDM_ADDFILE of howa.exe's menu
constexpr int kVersionCommand = 203;  // IDM_VER
constexpr int kFileNameCombo = 0x47C;  // cmb13 of the system's open dialog
constexpr int kFileNameEdit = 0x480;   // edt1, where the combo box is missing

struct Search {
    const wchar_t* cls;
    HWND owner;
    HWND found;
};

BOOL CALLBACK find(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<Search*>(l);
    wchar_t cls[64] = L"";
    GetClassNameW(w, cls, 64);
    if (std::wstring(cls) == s->cls && IsWindowVisible(w) && (!s->owner || GetWindow(w, GW_OWNER) == s->owner)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND waitFor(const wchar_t* cls, HWND owner) {
    Search s{cls, owner, nullptr};
    for (int i = 0; i < 300 && !s.found; ++i) {
        EnumWindows(find, reinterpret_cast<LPARAM>(&s));
        if (!s.found) Sleep(100);
    }
    return s.found;
}

HWND fileNameBox(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, kFileNameCombo)) {
        if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
        return combo;
    }
    return GetDlgItem(dialog, kFileNameEdit);
}

// Types the text into the file name box and presses the dialog's Open.
void enter(HWND dialog, const std::wstring& text) {
    SendMessageW(fileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Sleep(500);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"--version-window") {
        HWND main = waitFor(L"HowaMain", nullptr);
        if (!main) return 1;
        PostMessageW(main, WM_COMMAND, kVersionCommand, 0);
        if (!waitFor(L"HowaAbout", main)) {
            std::fputs("the version window did not appear\n", stderr);
            return 1;
        }
        Sleep(500);
        return 0;
    }
    if (argc < 3) {
        std::fputs("usage: howa-shot-driver FOLDER NAME... | --version-window\n", stderr);
        return 2;
    }
    HWND main = waitFor(L"HowaMain", nullptr);
    if (!main) {
        std::fputs("howa.exe's window did not appear\n", stderr);
        return 1;
    }
    PostMessageW(main, WM_COMMAND, kAddFileCommand, 0);
    HWND dialog = waitFor(L"#32770", main);
    if (!dialog) {
        std::fputs("the open dialog did not appear\n", stderr);
        return 1;
    }
    Sleep(500);
    enter(dialog, argv[1]);
    std::wstring names;
    for (int i = 2; i < argc; ++i) names += L"\"" + std::wstring(argv[i]) + L"\" ";
    enter(dialog, names);
    for (int i = 0; i < 50 && IsWindow(dialog); ++i) Sleep(100);
    if (IsWindow(dialog)) {
        std::fputs("the open dialog did not take the files\n", stderr);
        return 1;
    }
    return 0;
}
