// howa-cli.exe leaves the console's code pages as it found them. It needs a
// real console, which wine gives a program only on a terminal: ctest runs it
// through console_codepage.sh, under a pseudo-terminal.
#include <gtest/gtest.h>

#include <windows.h>

#include "fake_dlls.h"

namespace howa {
namespace {

std::wstring programPath() { return fsPath(test::programFolder() + "\\howa-cli.exe").wstring(); }

// The program sets the console to UTF-8 while it runs and puts back the code
// pages it found when it ends.
TEST(Program, ConsoleCodePagesComeBack) {
    ASSERT_NE(GetConsoleOutputCP(), 0u) << "no console";
    const UINT output = GetConsoleOutputCP(), input = GetConsoleCP();
    ASSERT_TRUE(SetConsoleOutputCP(932));
    ASSERT_TRUE(SetConsoleCP(437));
    for (const wchar_t* args : {L" --version", L" archivers", L" info nothing-here.txt"}) {
        std::wstring line = L"\"" + programPath() + L"\"" + args;
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process));
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(GetConsoleOutputCP(), 932u);
        EXPECT_EQ(GetConsoleCP(), 437u);
    }
    SetConsoleOutputCP(output);
    SetConsoleCP(input);
}

}  // namespace
}  // namespace howa
