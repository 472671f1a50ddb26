// howa-stop-latency [MiB]: how long howa.exe's window takes to answer the
// stop button while it encodes and while it decodes. A press of "中止" is
// posted at times spread over the run; the figure is the time from the
// press being posted to the stop question being shown. Run by hand under
// wine on a display (a measurement, not a test).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "ui/win32/program.h"
#include "ui/win32/resource.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point gPosted;
double gAnsweredMs = -1;
HWND gButton = nullptr;

void CALLBACK pressStop(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    gPosted = Clock::now();
    PostMessageW(gButton, BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const size_t mib = argc > 1 ? static_cast<size_t>(_wtoi(argv[1])) : 8;
    howa::win32::initControls();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "howa-stop-latency";
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / "big.bin";
    {
        std::mt19937 gen(1);
        std::vector<char> bytes(mib << 20);
        for (auto& b : bytes) b = static_cast<char>(gen());
        std::ofstream(input, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::printf("file %zu MiB; delay after the press is posted until the stop question (ms)\n", mib);
    for (const bool convert : {true, false}) {
        std::vector<double> answers;
        for (const int at : {20, 40, 60, 80, 100}) {
            howa::win32::MessageService messages;
            messages.script({howa::MsgAnswer::Yes});
            messages.onShow = [](const howa::win32::ShownBox& box) {
                if (box.text == "本当に中止しますか？" && gAnsweredMs < 0)
                    gAnsweredMs = std::chrono::duration<double, std::milli>(Clock::now() - gPosted).count();
            };
            howa::win32::Program program(messages);
            program.start("");
            program.record().pblnOptNormalDec = true;
            program.record().pblnOptCmpDec = false;
            howa::win32::FrmMain& main = program.main();
            const std::filesystem::path source = convert ? input : folder / "big_E.txt";
            if (!convert && !std::filesystem::exists(source)) {
                main.AddFilesToList({source.parent_path().string() + "\\big.bin"});
                SendMessageW(main.control(IDC_CMDENC), BM_CLICK, 0, 0);
            }
            main.AddFilesToList({convert ? input.string() : source.string()});
            gButton = main.control(convert ? IDC_CMDENC : IDC_CMDDEC);
            gAnsweredMs = -1;
            SetTimer(nullptr, 0, static_cast<UINT>(at), pressStop);
            SendMessageW(gButton, BM_CLICK, 0, 0);
            if (gAnsweredMs >= 0) answers.push_back(gAnsweredMs);
        }
        std::sort(answers.begin(), answers.end());
        std::printf("%s: %zu presses answered;", convert ? "encoding" : "decoding", answers.size());
        for (double a : answers) std::printf(" %.1f", a);
        std::printf("\n");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
