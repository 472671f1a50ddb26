// howa.exe: the window of ホワリン.
#include <windows.h>
#include <ole2.h>

#include "message_service.h"
#include "program.h"
#include "single_instance.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    howa::win32::MessageService messages;
    // A second copy leaves the running one and its files alone.
    howa::win32::SingleInstance instance;
    if (!instance.first()) {
        messages.show(nullptr, "「ホワリン」は既に実行中です。", howa::MsgButtons::Ok, howa::MsgIcon::Information);
        return 0;
    }
    // The folder browser is a shell (COM) dialog.
    OleInitialize(nullptr);
    howa::win32::initControls();
    int code = 0;
    {
        howa::win32::Program program(messages);
        program.start(howa::win32::programFolder());
        (void)show;
        code = program.run();
    }
    OleUninitialize();
    return code;
}
