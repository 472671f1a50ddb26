#include "signal_stop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "engine/cleanup.h"

namespace howa {
namespace {

// The handler's way into the event loop: one byte per signal.
int gPipe[2] = {-1, -1};

extern "C" void onTermination(int signal) {
    if (terminationSignal() != 0) {
        cleanUpNow();
        ::_exit(128 + terminationSignal());
    }
    // Seen by the engine at its next block, whether or not events run then.
    noteTermination(signal);
    const int saved = errno;
    const char byte = 1;
    (void)!::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalStop::SignalStop(QObject* parent) : QObject(parent) {
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    mNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &SignalStop::quitForSignal);
    struct sigaction sa {};
    sa.sa_handler = onTermination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

SignalStop::~SignalStop() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    delete mNotifier;
    mNotifier = nullptr;
    for (int& fd : gPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Leaving every event loop, the main one when the run (deep in a button's
// handler) has returned: a box shown meanwhile closes at once with its
// declining answer, so nothing waits for a user who is gone.
void SignalStop::quitForSignal() {
    char buf[16];
    while (::read(gPipe[0], buf, sizeof buf) > 0) {
    }
    QCoreApplication::exit(128 + terminationSignal());
}

}  // namespace howa
