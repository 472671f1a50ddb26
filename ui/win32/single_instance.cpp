#include "single_instance.h"

#include <shellapi.h>

#include <cstdint>

#include "frm_main.h"
#include "wide_text.h"

namespace howa::win32 {
namespace {

constexpr const wchar_t* kMutexName = L"Local\\howa-ホワリン-single-instance";
constexpr const wchar_t* kWindowRecordName = L"Local\\howa-ホワリン-main-window";

// The shared block: the first copy's process and its main window.
struct WindowRecord {
    uint32_t process;
    uint32_t reserved;
    uint64_t window;
};

// The first copy's main window, when the record names a window of that
// process with the main window's class.
HWND recordedWindow() {
    HANDLE shared = OpenFileMappingW(FILE_MAP_READ, FALSE, kWindowRecordName);
    if (!shared) return nullptr;
    HWND found = nullptr;
    if (const auto* record = static_cast<const WindowRecord*>(MapViewOfFile(shared, FILE_MAP_READ, 0, 0, sizeof(WindowRecord)))) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(record->window));
        DWORD owner = 0;
        wchar_t cls[32] = L"";
        if (window && IsWindow(window) && GetWindowThreadProcessId(window, &owner) && owner == record->process &&
            GetClassNameW(window, cls, 32) && std::wstring(cls) == kMainClass)
            found = window;
        UnmapViewOfFile(record);
    }
    CloseHandle(shared);
    return found;
}

}  // namespace

SingleInstance::SingleInstance() {
    mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
    first_ = !(mutex_ && GetLastError() == ERROR_ALREADY_EXISTS);
}

SingleInstance::~SingleInstance() {
    if (shared_) CloseHandle(shared_);
    if (mutex_) CloseHandle(mutex_);
}

void SingleInstance::publish(HWND mainWindow) {
    if (!first_ || shared_) return;
    // A second copy started unelevated still reaches an elevated first one.
    ChangeWindowMessageFilterEx(mainWindow, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    shared_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(WindowRecord), kWindowRecordName);
    if (!shared_) return;
    if (auto* record = static_cast<WindowRecord*>(MapViewOfFile(shared_, FILE_MAP_WRITE, 0, 0, sizeof(WindowRecord)))) {
        *record = {GetCurrentProcessId(), 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mainWindow))};
        UnmapViewOfFile(record);
    }
}

bool SingleInstance::handOver(const std::vector<std::wstring>& paths) const {
    HWND window = nullptr;
    // A first copy still starting records its window within moments.
    for (int tries = 0; tries < 100 && !(window = recordedWindow()); ++tries) Sleep(100);
    if (!window) return false;
    std::wstring block;
    for (const std::wstring& path : paths) block += path + L'\0';
    COPYDATASTRUCT data{kHandOverTag, static_cast<DWORD>(block.size() * sizeof(wchar_t)), block.data()};
    // This copy was just started by the user and may bring a window to the
    // front: it passes that on to the one that will show the files.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                               &answer) &&
           answer == TRUE;
}

std::vector<std::wstring> fileArguments() {
    std::vector<std::wstring> paths;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return paths;
    for (int i = 1; i < count; ++i) {
        if (!args[i][0]) continue;
        const DWORD n = GetFullPathNameW(args[i], 0, nullptr, nullptr);
        std::wstring full(n, L'\0');
        if (n && GetFullPathNameW(args[i], n, full.data(), nullptr) < n) {
            full.resize(wcslen(full.c_str()));
            paths.push_back(full);
        } else {
            paths.emplace_back(args[i]);
        }
    }
    LocalFree(args);
    return paths;
}

std::vector<std::string> handedOverPaths(const COPYDATASTRUCT& data) {
    std::vector<std::string> paths;
    if (data.dwData != kHandOverTag || !data.lpData || data.cbData % sizeof(wchar_t) != 0) return paths;
    const auto* text = static_cast<const wchar_t*>(data.lpData);
    const size_t length = data.cbData / sizeof(wchar_t);
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != L'\0') continue;
        if (i > start) paths.push_back(utf8(std::wstring(text + start, i - start)));
        start = i + 1;
    }
    return paths;
}

}  // namespace howa::win32
