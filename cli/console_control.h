// The console control handler of howa-cli.exe, reachable for a test
// program that stands in for the system's control thread.
#pragma once

#include <windows.h>

namespace howa::cli {

// Ctrl-C and Ctrl-Break ask for a stop. A close, logoff or shutdown during
// a run stops it without a question and does not return: the process ends
// with the stop's exit code once the run has removed its partial output, or
// when the time the system gives is nearly up.
BOOL WINAPI consoleControl(DWORD event);

}  // namespace howa::cli
