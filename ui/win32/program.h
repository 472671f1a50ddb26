// The program's three windows and what links them, from start-up to the end.
// main.cpp runs it; the window tests drive the same object.
#pragma once

#include <memory>
#include <string>

#include "frm_about.h"
#include "frm_main.h"
#include "frm_options.h"
#include "message_loop.h"
#include "message_service.h"
#include "settings/options_record.h"

namespace howa::win32 {

class Program {
public:
    explicit Program(MessageService& messages);
    ~Program();

    // Loads the main window with the options and version windows linked to
    // it; Setting.ini from programFolder when it is not empty. The main
    // window is shown.
    void start(const std::string& programFolder);
    int run() { return loop_.run(); }

    FrmMain& main() { return *main_; }
    FrmOptions& options() { return *options_; }
    OptionsRecord& record() { return record_; }
    MessageLoop& loop() { return loop_; }

private:
    MessageService& messages_;
    MessageLoop loop_;
    OptionsRecord record_;
    std::unique_ptr<FrmMain> main_;
    std::unique_ptr<FrmOptions> options_;
    std::unique_ptr<FrmAbout> about_;
};

// The folder of the running program file.
std::string programFolder();

// Registers the common control classes the windows use.
void initControls();

}  // namespace howa::win32
