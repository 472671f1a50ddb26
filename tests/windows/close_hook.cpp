// Linked into a copy of howa-cli.exe for its tests: stands in for the
// system's console control thread, which wine never starts for a console's
// closing. With HOWA_TEST_CLOSE_WHILE_WRITING set, a thread waits for a
// partial output with some bytes in the current folder, then delivers
// CTRL_CLOSE_EVENT as Windows does: on a thread of its own, ending the
// process once the handler returns.
#include <windows.h>

#include <string>

#include "cli/console_control.h"

namespace {

bool partialOutputIsBeingWritten() {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(L".howa-part-*", &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool writing = false;
    do writing = writing || found.nFileSizeLow > 0 || found.nFileSizeHigh > 0;
    while (!writing && FindNextFileW(h, &found));
    FindClose(h);
    return writing;
}

DWORD WINAPI closeWhileWriting(void*) {
    for (int i = 0; i < 60000 && !partialOutputIsBeingWritten(); ++i) Sleep(1);
    howa::cli::consoleControl(CTRL_CLOSE_EVENT);
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

const bool gStarted = [] {
    if (GetEnvironmentVariableW(L"HOWA_TEST_CLOSE_WHILE_WRITING", nullptr, 0) == 0) return false;
    CloseHandle(CreateThread(nullptr, 0, closeWhileWriting, nullptr, 0, nullptr));
    return true;
}();

}  // namespace
