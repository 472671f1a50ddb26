// One archiver command run so that the caller's window keeps answering.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "archiver.h"
#include "engine/user_surface.h"

namespace howa {

// Runs command (one call of the archiver) on a worker thread when the
// archiver allows it; meanwhile this thread pumps the surface's events, shows
// the archiver's progress, hands its dialog entries to dialog (on this
// thread), and asks "本当に中止しますか？" once a stop is requested: a yes
// stops the archiver, which then fails and removes what it had begun. After a
// stop ui.cancelRequested() is true. Otherwise the command runs here, with
// dialog set on the archiver. Returns the command's answer.
// A packing command given follow publishes its archive's growth there.
int32_t runArchiverCommand(UserSurface& ui, Archiver& archiver, ArchiverDialog* dialog,
                           const std::function<int32_t()>& command, FollowedArchive* follow = nullptr);

// A command of an archiver that runs on a worker, started now and waited
// for later, while the caller does other work meanwhile. The archiver's work
// and dialog are its own until it is destroyed.
class ArchiverWorker {
public:
    // A packing command given follow publishes its archive's growth there.
    ArchiverWorker(Archiver& archiver, std::function<int32_t()> command, FollowedArchive* follow = nullptr);
    // Unfinished: stops the command and waits for its end.
    ~ArchiverWorker();
    ArchiverWorker(const ArchiverWorker&) = delete;
    ArchiverWorker& operator=(const ArchiverWorker&) = delete;

    // Waits for the command as runArchiverCommand does (events, progress,
    // the dialog's entries, also those of before, and the stop question)
    // and returns its answer.
    int32_t finish(UserSurface& ui, ArchiverDialog* dialog);

private:
    // The worker's dialog entries, kept until the caller's thread passes them on.
    class QueuedDialog : public ArchiverDialog {
    public:
        void entry(const std::string& name, int percent) override;
        void deliver(ArchiverDialog* target);

    private:
        std::mutex mutex_;
        std::deque<std::pair<std::string, int>> entries_;
    };

    Archiver& archiver_;
    ArchiverWork work_;
    QueuedDialog queue_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    int32_t result_ = 1;
    std::thread thread_;
};

}  // namespace howa
