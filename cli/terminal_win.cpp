// The Windows console: Ctrl-C through a console control handler, UTF-8
// output, progress-bar redrawing through the console's VT mode, and the wide
// command line instead of the ANSI argv.
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/file_io.h"
#include "terminal_platform.h"

namespace howa::cli {
namespace {

BOOL WINAPI onControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    noteInterrupt();
    return TRUE;
}

}  // namespace

void installInterruptHandler() { SetConsoleCtrlHandler(onControl, TRUE); }

// _isatty is also true for NUL and other character devices; only a console
// has a console mode.
static bool isConsole(DWORD which, DWORD* mode) {
    return _isatty(_fileno(which == STD_INPUT_HANDLE ? stdin : stderr)) && GetConsoleMode(GetStdHandle(which), mode);
}

bool stderrIsTerminal() {
    DWORD mode = 0;
    if (!isConsole(STD_ERROR_HANDLE, &mode)) return false;
    // The bar redraws with VT sequences; a console without them gets none.
    return SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool stdinIsTerminal() {
    DWORD mode = 0;
    return isConsole(STD_INPUT_HANDLE, &mode);
}

void prepareConsole() {
    // The console is the user's: its code pages go back as they were at exit.
    static const UINT output = GetConsoleOutputCP(), input = GetConsoleCP();
    if (output && input)
        std::atexit([] {
            SetConsoleOutputCP(output);
            SetConsoleCP(input);
        });
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

std::vector<std::string> programArguments(int, char**) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 1; wide && i < n; ++i) args.push_back(utf8Path(std::filesystem::path(wide[i])));
    if (wide) LocalFree(wide);
    return args;
}

}  // namespace howa::cli
