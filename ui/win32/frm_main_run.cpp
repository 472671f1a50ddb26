// The window as the surface of its runs: the run buttons, the stop request,
// progress, captions, the error reporter's follow-ups and the extract command.
#include "app/core/add_files.h"
#include "app/core/melt_file.h"
#include "app/core/record_options.h"
#include "engine/conversion.h"
#include "frm_main.h"
#include "resource.h"
#include "wide_text.h"

namespace howa::win32 {
namespace {

// The engine asks after every block; a few milliseconds between two looks
// keep the stop button and repaints prompt at a fraction of the cost.
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

}  // namespace

void FrmMain::setProgress(int value) {
    progress_.Value(value);
    rules_.progressShown(value);
}

MsgAnswer FrmMain::message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    rules_.messageOpening(text);
    const MsgAnswer answer = messages_.show(hwnd(), text, buttons, icon);
    rules_.messageClosed();
    return answer;
}

void FrmMain::setCaption(const std::string& caption) { SetWindowTextW(hwnd(), wide(caption).c_str()); }

void FrmMain::pumpEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < kPumpInterval) return;
    loop_.pump();
    lastPump_ = std::chrono::steady_clock::now();
}

void FrmMain::afterErrorMessage(int32_t number) { rules_.afterErrorMessage(number); }

void FrmMain::pressRun(bool convert) {
    RecordOptions options(record_);
    RunServices services{*archivers_, options, defaultTempFolder(), contact_};
    rules_.press(convert, *this, services);
    // A close asked for during the run comes now that it has ended.
    if (rules_.closePending()) closeWhenAsked();
}

void FrmMain::AddFilesToList(const std::vector<std::string>& paths) {
    howa::AddFilesToList(paths, lstFile_.rules(), *this);
}

void FrmMain::mnuMeltFile_Click() {
    if (!rules_.mayExtract()) return;
    howa::mnuMeltFile_Click(*this, lstFile_.rules(), lstFile_.currentEntry(), *archivers_, record_.pPackDisp(),
                            contact_);
}

}  // namespace howa::win32
