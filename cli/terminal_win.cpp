// The Windows console: Ctrl-C and the console's closing through a console
// control handler, text out in the form its reader takes, progress-bar
// redrawing through the console's VT mode, and the wide command line
// instead of the ANSI argv.
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>

#include "console_control.h"
#include "engine/cleanup.h"
#include "engine/file_io.h"
#include "terminal_platform.h"

namespace howa::cli {
namespace {

// --utf8: redirected output in UTF-8 instead of the console's code page.
std::atomic<bool> gUtf8{false};
// Set while a conversion or restoration may have partial output.
std::atomic<bool> gRunning{false};
HANDLE gRunEnded = nullptr;  // manual-reset, set when the run has cleaned up
HANDLE gMainThread = nullptr;

// Closing the console is a stop nobody confirms, ending with the stop's
// exit code (128 + 2 = 130).
constexpr int kStopSignal = SIGINT;
// Windows ends the process 5 s after a close; the run gets most of them.
constexpr DWORD kRunGrace = 4000;

// UTF-8 text from the streams, written out as the handle's reader takes
// it: a console gets UTF-16 through WriteConsoleW; a file or pipe gets the
// console's output code page (the system's ANSI one when there is no
// console), or UTF-8 with --utf8; lines end in CR LF.
class ConsoleText : public std::streambuf {
public:
    ConsoleText(DWORD which, UINT codePage) : handle_(GetStdHandle(which)), codePage_(codePage) {
        DWORD mode = 0;
        console_ = GetFileType(handle_) == FILE_TYPE_CHAR && GetConsoleMode(handle_, &mode);
    }
protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_ += static_cast<char>(c);
        if (pending_.size() >= 4096) writeOut();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<size_t>(n));
        if (pending_.size() >= 4096) writeOut();
        return n;
    }
    int sync() override {
        writeOut();
        return 0;
    }

private:
    // Everything up to the last complete UTF-8 sequence; a sequence cut by
    // the buffer waits for its rest.
    void writeOut() {
        size_t end = pending_.size();
        size_t lead = end;
        while (lead > 0 && end - lead < 4 && (static_cast<unsigned char>(pending_[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const auto first = static_cast<unsigned char>(pending_[lead - 1]);
            const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (length > 1 && end - (lead - 1) < length) end = lead - 1;
        }
        if (end == 0) return;
        std::string text;
        text.reserve(end + 16);
        for (size_t i = 0; i < end; ++i) {
            if (pending_[i] == '\n' && (i == 0 || pending_[i - 1] != '\r')) text += '\r';
            text += pending_[i];
        }
        pending_.erase(0, end);
        if (!console_ && gUtf8) {
            put(text.data(), text.size());
            return;
        }
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
        if (console_) {
            for (size_t at = 0; at < wide.size();) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - at, 8192));
                if (!WriteConsoleW(handle_, wide.data() + at, chunk, &written, nullptr) || written == 0) return;
                at += written;
            }
            return;
        }
        const int bytes = WideCharToMultiByte(codePage_, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
        std::string coded(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(codePage_, 0, wide.data(), n, coded.data(), bytes, nullptr, nullptr);
        put(coded.data(), coded.size());
    }

    void put(const char* p, size_t n) {
        while (n > 0) {
            DWORD written = 0;
            if (!WriteFile(handle_, p, static_cast<DWORD>(std::min<size_t>(n, 1 << 20)), &written, nullptr) ||
                written == 0) {
                failed_ = true;
                return;
            }
            p += written;
            n -= written;
        }
    }

    HANDLE handle_;
    UINT codePage_;
    bool console_ = false;
    bool failed_ = false;
    std::string pending_;
};

}  // namespace

BOOL WINAPI consoleControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        noteInterrupt();
        return TRUE;
    }
    if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) return FALSE;
    // Nothing written yet or any more: the system may end the process.
    if (!gRunning) return FALSE;
    noteTermination(kStopSignal);
    noteInterrupt();
    // A question waiting for its answer gives up its read.
    if (gMainThread) CancelSynchronousIo(gMainThread);
    CancelIoEx(GetStdHandle(STD_INPUT_HANDLE), nullptr);
    // This thread holds the process until the run has removed its partial
    // output; the main thread then ends it with the stop's code.
    if (WaitForSingleObject(gRunEnded, kRunGrace) == WAIT_OBJECT_0) Sleep(kRunGrace);
    cleanUpNow();
    std::cout.flush();
    std::cerr.flush();
    ExitProcess(128 + kStopSignal);
}

void installInterruptHandler() {
    if (!gRunEnded) gRunEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!gMainThread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &gMainThread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    gRunning = true;
    SetConsoleCtrlHandler(consoleControl, TRUE);
}

void noteRunEnded() {
    if (!gRunning) return;
    gRunning = false;
    if (gRunEnded) SetEvent(gRunEnded);
}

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
    // The console is the user's: its input code page goes back as it was at
    // exit. Answers are typed in UTF-8; output needs no code page of its own.
    static const UINT input = GetConsoleCP();
    if (input)
        std::atexit([] { SetConsoleCP(input); });
    SetConsoleCP(CP_UTF8);
    const UINT output = GetConsoleOutputCP();
    const UINT codePage = output ? output : GetACP();
    // Never freed: the streams flush into them at exit, after any static's end.
    std::cout.rdbuf(new ConsoleText(STD_OUTPUT_HANDLE, codePage));
    std::cerr.rdbuf(new ConsoleText(STD_ERROR_HANDLE, codePage));
}

std::vector<std::string> programArguments(int, char**) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    bool options = true;
    for (int i = 1; wide && i < n; ++i) {
        std::string arg = utf8Path(std::filesystem::path(wide[i]));
        if (arg == "--") options = false;
        // --utf8 goes with every command; a value of --dest is no option.
        const bool value = !args.empty() && args.back() == "--dest";
        if (options && !value && arg == "--utf8") {
            gUtf8 = true;
            continue;
        }
        args.push_back(std::move(arg));
    }
    if (wide) LocalFree(wide);
    return args;
}

}  // namespace howa::cli
