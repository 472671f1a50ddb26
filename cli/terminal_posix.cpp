#include <csignal>
#include <unistd.h>

#include "terminal_platform.h"

namespace howa::cli {
namespace {

extern "C" void onInterrupt(int) { noteInterrupt(); }

}  // namespace

void installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a pending prompt returns
    sigaction(SIGINT, &sa, nullptr);
}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO); }
bool stdinIsTerminal() { return ::isatty(STDIN_FILENO); }

void prepareConsole() {}

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace howa::cli
