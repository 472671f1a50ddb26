#include <csignal>
#include <unistd.h>

#include "engine/cleanup.h"
#include "terminal_platform.h"

namespace howa::cli {

namespace {

extern "C" void onInterrupt(int) { noteInterrupt(); }

// The first SIGTERM or SIGHUP is a confirmed stop, seen at the next block; a
// second one ends the process at once, removing what the run had made.
extern "C" void onTermination(int signal) {
    if (terminationSignal() != 0) {
        cleanUpNow();
        ::_exit(128 + terminationSignal());
    }
    noteTermination(signal);
    noteInterrupt();
}

}  // namespace

void installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a pending prompt returns
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = onTermination;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void noteRunEnded() {}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO); }
bool stdinIsTerminal() { return ::isatty(STDIN_FILENO); }

void prepareConsole() {}

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace howa::cli
