// howa.exe: the window of ホワリン.
#include <windows.h>
#include <ole2.h>

#include "message_service.h"
#include "program.h"
#include "single_instance.h"
#include "wide_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    howa::win32::MessageService messages;
    // Files from Send To, a drop on the program's icon or Open with.
    const std::vector<std::wstring> files = howa::win32::fileArguments();
    // A second copy leaves the running one and its files alone, but hands
    // it the files it was started with.
    howa::win32::SingleInstance instance;
    if (!instance.first()) {
        if (files.empty() || !instance.handOver(files))
            messages.show(nullptr, "「ホワリン」は既に実行中です。", howa::MsgButtons::Ok, howa::MsgIcon::Information);
        return 0;
    }
    // The folder browser is a shell (COM) dialog, and so is the taskbar button.
    OleInitialize(nullptr);
    howa::win32::initControls();
    int code = 0;
    {
        howa::win32::Program program(messages);
        program.start(howa::win32::programFolder());
        (void)show;
        instance.publish(program.main().hwnd());
        if (!files.empty()) {
            std::vector<std::string> paths;
            for (const std::wstring& file : files) paths.push_back(howa::win32::utf8(file));
            // As a drop, with its checks and messages.
            program.main().AddFilesToList(paths);
        }
        code = program.run();
    }
    OleUninitialize();
    return code;
}
