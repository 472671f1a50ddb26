// howa-cli.exe leaves the console's code pages as it found them, and its
// text reaches the console, and files and pipes, in the form each takes. It
// needs a real console, which wine gives a program only on a terminal: ctest
// runs it through console_codepage.sh, under a pseudo-terminal.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/cp932.h"
#include "fake_dlls.h"

namespace howa {
namespace {

std::wstring programPath() { return fsPath(test::programFolder() + "\\howa-cli.exe").wstring(); }

// Runs howa-cli with the arguments; its stdout and stderr go to the file
// when one is given, else to this console.
void runProgram(const std::wstring& args, HANDLE out = nullptr, HANDLE err = nullptr) {
    std::wstring line = L"\"" + programPath() + L"\" " + args;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out ? out : GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = err ? err : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// A file the program can write into, read back afterwards.
struct Capture {
    test::TempDir dir;
    std::string path = dir.file("out.txt");
    HANDLE handle = INVALID_HANDLE_VALUE;
    Capture() {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        handle = CreateFileW(fsPath(path).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string bytes() {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return test::readFile(path);
    }
    ~Capture() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// The console's screen as text, and blanked for the next program.
std::wstring screenText() {
    HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, text.data(), cells, COORD{0, 0}, &read);
    text.resize(read);
    return text;
}

void blankScreen() {
    HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y),
                                COORD{0, 0}, &done);
    SetConsoleCursorPosition(screen, COORD{0, 0});
}

// On the console the Japanese text is shown as text (UTF-16 through the
// console's own calls); redirected it is in the console's output code page
// (932 here, as on a Japanese system), or in UTF-8 when asked with --utf8;
// stdout and stderr alike.
TEST(Program, TextReachesTheConsoleAndRedirectionsInTheirForms) {
    ASSERT_NE(GetConsoleOutputCP(), 0u) << "no console";
    const UINT output = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(932));
    const std::string absent = "UNLHA32.DLL ....なし";
    const std::string missing = "howa: ファイル名を確認してください。";

    blankScreen();
    runProgram(L"archivers");
    const std::wstring shown = screenText();
    EXPECT_NE(shown.find(fsPath(absent).wstring()), std::wstring::npos);
    blankScreen();
    runProgram(L"info nothing-here.txt");
    EXPECT_NE(screenText().find(fsPath(missing).wstring()), std::wstring::npos);

    const struct {
        const wchar_t* args;
        bool toStderr;
        std::string expected;  // the start of what was written
    } rows[] = {
        {L"archivers", false, cp932::fromUtf8(absent + "\r\n").value()},
        {L"--utf8 archivers", false, absent + "\r\n"},
        {L"archivers --utf8", false, absent + "\r\n"},
        {L"info nothing-here.txt", true, cp932::fromUtf8(missing + "\r\n").value()},
        {L"info --utf8 nothing-here.txt", true, missing + "\r\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(utf8Path(std::filesystem::path(r.args)));
        Capture capture;
        ASSERT_NE(capture.handle, INVALID_HANDLE_VALUE);
        if (r.toStderr) runProgram(r.args, nullptr, capture.handle);
        else runProgram(r.args, capture.handle);
        const std::string bytes = capture.bytes();
        EXPECT_EQ(bytes.substr(0, r.expected.size()), r.expected) << bytes;
    }
    SetConsoleOutputCP(output);
}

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
