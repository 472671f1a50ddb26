/*
 * Shows messages, questions and a progress bar on stderr and turns Ctrl-C into a cancel request.
 * The handler only sets gInterrupted; pumpEvents later passes it on, so the run has to call that
 * regularly. Each message wipes the bar first and redraws it after a question if progress is above
 * 0. Answers come from the yes-to-all setting, from the terminal, or from a fixed default when
 * stdin is no terminal.
 */
#include "terminal_surface.h"

#include <atomic>
#include <iostream>

#include "engine/encoder.h"
#include "terminal_platform.h"

namespace howa::cli {
namespace {

// Set by the Ctrl-C handler, which may run in a signal or another thread.
std::atomic<bool> gInterrupted{false};
// A signal handler may touch only lock-free atomics; one with a lock could deadlock against the
// code it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

// "a\r\nb\r\n" becomes "a\nb". A lone CR stays, and trailing newlines go because message() ends
// the line itself.
std::string withNewlines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

void noteInterrupt() { gInterrupted = true; }

// With quiet set, stderrIsTerminal is not called, so on Windows the console mode stays untouched.
TerminalSurface::TerminalSurface(bool yesToAll, bool quiet)
    : yes_(yesToAll), barShown_(!quiet && stderrIsTerminal()), interactive_(stdinIsTerminal()) {}

TerminalSurface::~TerminalSurface() {
    clearBar();
    noteRunEnded();
}

void TerminalSurface::clearBar() {
    if (!barDrawn_) return;
    std::cerr << "\r\033[K" << std::flush;
    barDrawn_ = false;
}

void TerminalSurface::drawBar() {
    if (!barShown_) return;
    constexpr int kWidth = 30;
    // Rounds down: 55 * 30 / 100 gives 16 marks and 14 dashes. value_ must lie within 0 to 100, or
    // one of the two lengths turns negative.
    int filled = value_ * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '-');
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", value_);
    std::cerr << "\r\033[K[" << bar << "] " << percent << "  " << caption_ << std::flush;
    barDrawn_ = true;
    lastDraw_ = std::chrono::steady_clock::now();
}

void TerminalSurface::setProgress(int value) {
    value_ = value;
    if (!barShown_) return;
    if (value == 0) {
        clearBar();
        return;
    }
    // At most one redraw in 100 ms; a value that comes sooner is kept in value_ for the next draw.
    if (std::chrono::steady_clock::now() - lastDraw_ >= std::chrono::milliseconds(100)) drawBar();
}

void TerminalSurface::setCaption(const std::string& caption) {
    caption_ = caption;
    if (barDrawn_) drawBar();
}

void TerminalSurface::pumpEvents() {
    if (gInterrupted) {
        // Cleared on reading, so one Ctrl-C makes one request.
        gInterrupted = false;
        setCancelRequested(true);
    }
}

MsgAnswer TerminalSurface::message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    clearBar();
    std::string shown = withNewlines(text);
    if (icon == MsgIcon::Exclamation) warned_ = true;
    const bool yesNo = buttons == MsgButtons::YesNo;
    const MsgAnswer accept = yesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    const MsgAnswer decline = yesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    const bool stopQuestion = text == kStopQuestion;

    if (buttons == MsgButtons::Ok) {
        std::cerr << "howa: " << shown << std::endl;
        return MsgAnswer::Ok;
    }
    MsgAnswer answer = decline;
    if (yes_) {
        std::cerr << "howa: " << shown << (yesNo ? " → はい" : " → OK") << std::endl;
        answer = accept;
    } else if (stopQuestion && !interactive_) {
        // Without a terminal an interrupt is taken as meant.
        std::cerr << "howa: 中止します。" << std::endl;
        answer = accept;
    } else if (!interactive_) {
        std::cerr << "howa: " << shown << (yesNo ? " → いいえ" : " → キャンセル") << " (端末がありません)" << std::endl;
        answer = decline;
    } else {
        std::cerr << "howa: " << shown << (yesNo ? " [y/N] " : " [OK=y/キャンセル=N] ") << std::flush;
        std::string line;
        // Drops an earlier Ctrl-C, so that only one pressed during this prompt can count as its
        // answer.
        gInterrupted = false;
        if (std::getline(std::cin, line)) {
            if (line == "y" || line == "Y" || line == "yes" || line == "はい") answer = accept;
        } else {
            // Without this, end of input or an interrupted read would make every later question
            // fail at once.
            std::cin.clear();
            std::cerr << std::endl;
            // Ctrl-C at the stop question means stop; elsewhere it declines.
            if (stopQuestion && gInterrupted) answer = accept;
        }
        gInterrupted = false;
    }
    if (stopQuestion && answer == accept) stopped_ = true;
    if (barShown_ && value_ > 0) drawBar();
    return answer;
}

}  // namespace howa::cli
