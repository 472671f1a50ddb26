// howa.exe as a user starts it: its window, the single copy and the settings
// file beside it. Message boxes are written to a log through the message
// service's environment hook instead of being shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "ui/win32/frm_main.h"
#include "ui/win32/program.h"
#include "ui/win32/resource.h"
#include "window_driver.h"

namespace howa::test {
namespace {

struct Started {
    PROCESS_INFORMATION info{};
    ~Started() {
        if (info.hProcess) {
            TerminateProcess(info.hProcess, 1);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

// Started in folder (this process's own when empty) with the arguments,
// each quoted.
void start(Started& p, const std::string& exe, const std::string& log, const std::vector<std::string>& args = {},
           const std::string& folder = "") {
    SetEnvironmentVariableW(L"HOWA_MESSAGE_LOG", win32::wide(log).c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring command = L"\"" + win32::wide(exe) + L"\"";
    for (const std::string& arg : args) command += L" \"" + win32::wide(arg) + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.empty() ? nullptr : win32::wide(folder).c_str(), &si, &p.info));
    SetEnvironmentVariableW(L"HOWA_MESSAGE_LOG", nullptr);
}

// howa.exe is one copy per session: the tests that start it take turns
// (ctest runs them side by side, each in a process of its own), or one
// test's first copy would be the other's second.
class OneAtATime {
public:
    OneAtATime() : lock_(CreateMutexW(nullptr, FALSE, L"Local\\howa-test-howa-exe")) {
        WaitForSingleObject(lock_, INFINITE);
    }
    ~OneAtATime() {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
    OneAtATime(const OneAtATime&) = delete;
    OneAtATime& operator=(const OneAtATime&) = delete;

private:
    HANDLE lock_;
};

bool exited(const Started& p, DWORD ms) { return WaitForSingleObject(p.info.hProcess, ms) == WAIT_OBJECT_0; }

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK findMain(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    wchar_t cls[64] = L"";
    GetClassNameW(w, cls, 64);
    if (owner == s->pid && std::wstring(cls) == win32::kMainClass && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The main window of that process, once it is shown.
HWND mainWindowOf(DWORD pid) {
    Search search{pid, nullptr};
    for (int i = 0; i < 400 && !search.found; ++i) {
        EnumWindows(findMain, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(50);
    }
    return search.found;
}

// One test for every start of howa.exe: a copy running beside it would be
// the second copy.
TEST(HowaExe, OpensItsWindowOnceAndKeepsItsSettingsBesideItself) {
    OneAtATime turn;
    TempDir dir;
    const std::string exe = dir.file("howa.exe");
    std::filesystem::copy_file(fsPath(win32::programFolder() + "\\howa.exe"), fsPath(exe));

    Started first;
    start(first, exe, dir.file("first.log"));
    HWND window = mainWindowOf(first.info.dwProcessId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windowText(window), "ホワリン");
    HWND progressBox = GetDlgItem(window, IDC_PICPRGSEP), hideBox = GetDlgItem(window, IDC_CHKPRGSHOW);
    EXPECT_TRUE(IsWindowVisible(progressBox));
    EXPECT_EQ(SendMessageW(hideBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // A second copy says so and ends, leaving the first alone.
    Started second;
    start(second, exe, dir.file("second.log"));
    ASSERT_TRUE(exited(second, 30000));
    DWORD code = 1;
    GetExitCodeProcess(second.info.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(readFile(dir.file("second.log")), "「ホワリン」は既に実行中です。\n");
    EXPECT_TRUE(IsWindow(window));

    // "表示しない" ticked: the progress box goes.
    SendMessageW(hideBox, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(progressBox));

    // Closed with an empty list: no question, the settings written beside it.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(exited(first, 30000));
    EXPECT_FALSE(std::filesystem::exists(fsPath(dir.file("first.log"))));
    const std::string ini = readFile(dir.file("Setting.ini"));
    EXPECT_NE(ini.find("[fMainForm]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("cmdOnTop=65280"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[fOptionForm]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("chkPrgShow=1"), std::string::npos) << ini;

    // Started again: the stored choice holds from the start, the box ticked
    // and the progress box hidden before anything is shown.
    Started again;
    start(again, exe, dir.file("again.log"));
    window = mainWindowOf(again.info.dwProcessId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(GetDlgItem(window, IDC_CHKPRGSHOW), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_PICPRGSEP)));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(exited(again, 30000));
}

// Waits up to ten seconds for what() to hold.
template <typename What>
bool eventually(What what) {
    for (int i = 0; i < 200; ++i) {
        if (what()) return true;
        Sleep(50);
    }
    return what();
}

std::string logOf(const std::string& path) {
    return std::filesystem::exists(fsPath(path)) ? readFile(path) : std::string();
}

// Send To, a drop on the program's icon and Open with start howa.exe with
// files: the first copy lists them; a second copy hands its files (a
// relative one taken from its own folder) to the running one, whose window
// comes back from the taskbar and checks them as a drop, and ends silently.
TEST(HowaExe, FilesOnTheCommandLineJoinTheRunningCopysList) {
    OneAtATime turn;
    TempDir dir;
    const std::string exe = dir.file("howa.exe");
    std::filesystem::copy_file(fsPath(win32::programFolder() + "\\howa.exe"), fsPath(exe));
    const std::string first = dir.write("報告 書.doc", "abc");
    const std::string work = dir.makeFolder("作業");
    const std::string second = dir.write("作業\\b.txt", "b");
    const std::string folder = dir.makeFolder("フォルダ");

    Started running;
    start(running, exe, dir.file("first.log"), {first});
    HWND window = mainWindowOf(running.info.dwProcessId);
    ASSERT_NE(window, nullptr);
    HWND list = GetDlgItem(window, IDC_LSTFILE);
    EXPECT_TRUE(eventually([&] { return listCount(list) == 1; }));
    EXPECT_EQ(listEntries(list), std::vector<std::string>{first});

    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(eventually([&] { return IsIconic(window) != FALSE; }));
    Started again;
    start(again, exe, dir.file("second.log"), {"b.txt", folder}, work);
    ASSERT_TRUE(exited(again, 30000));
    DWORD code = 1;
    GetExitCodeProcess(again.info.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(logOf(dir.file("second.log")), "");
    EXPECT_TRUE(eventually([&] { return listCount(list) == 2; }));
    EXPECT_EQ(listEntries(list), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(eventually([&] {
        return logOf(dir.file("first.log")) == "ディレクトリの変換はできません。\\n\\nディレクトリ名・・・\\nフォルダ\\n\n";
    })) << logOf(dir.file("first.log"));
    EXPECT_TRUE(eventually([&] { return !IsIconic(window); }));
    EXPECT_TRUE(eventually([&] { return GetForegroundWindow() == window; }));

    // Closed with entries: the scripted answer to the question is yes.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(exited(running, 30000));
}

}  // namespace
}  // namespace howa::test
