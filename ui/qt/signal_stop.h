// SIGTERM and SIGHUP in the window (a logout, a kill): a stop nobody needs
// to confirm. The run under way ends at its next block as after a confirmed
// stop (no partial output, its private temporary folder removed); then the
// window quits, its modal boxes closed unanswered, and exec() returns 128 +
// the signal. A second such signal ends the process at once, removing what
// the run had made.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace howa {

class SignalStop : public QObject {
public:
    // Installs the handlers; one object per process, made before exec().
    explicit SignalStop(QObject* parent = nullptr);
    ~SignalStop() override;
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

private:
    void quitForSignal();

    QSocketNotifier* mNotifier = nullptr;
};

}  // namespace howa
