// The user surface of howa-cli: messages on stderr, questions on the
// terminal, a progress bar when stderr is a terminal, Ctrl-C as the stop
// button.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/user_surface.h"
#include "terminal_platform.h"

namespace howa::cli {

class TerminalSurface : public UserSurface {
public:
    TerminalSurface(bool yesToAll, bool quiet);
    ~TerminalSurface() override;

    void setProgress(int value) override;
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void setCaption(const std::string& caption) override;
    void pumpEvents() override;

    // A warning or error message was shown.
    bool warned() const { return warned_; }
    // A stop was confirmed.
    bool stopped() const { return stopped_; }

private:
    void clearBar();
    void drawBar();

    bool yes_;
    bool barShown_;     // progress bar allowed (terminal, not quiet)
    bool interactive_;  // questions can be asked
    bool warned_ = false;
    bool stopped_ = false;
    bool barDrawn_ = false;
    int value_ = 0;
    std::string caption_;
    std::chrono::steady_clock::time_point lastDraw_{};
};


}  // namespace howa::cli
