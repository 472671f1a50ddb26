#include "worker_call.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/cleanup.h"
#include "engine/encoder.h"

namespace howa {
namespace {

// The worker's dialog entries, kept until the caller's thread passes them on.
class QueuedDialog : public ArchiverDialog {
public:
    explicit QueuedDialog(ArchiverDialog* target) : target_(target) {}
    void entry(const std::string& name, int percent) override {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(name, percent);
    }
    void deliver() {
        std::deque<std::pair<std::string, int>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(entries_);
        }
        for (auto& [name, percent] : now) target_->entry(name, percent);
    }

private:
    ArchiverDialog* target_;
    std::mutex mutex_;
    std::deque<std::pair<std::string, int>> entries_;
};

// True once the user confirmed a requested stop (or a termination signal
// came, which nobody needs to confirm).
bool stopConfirmed(UserSurface& ui) {
    if (terminationSignal() != 0) {
        ui.setCancelRequested(true);
        return true;
    }
    if (!ui.cancelRequested()) return false;
    if (ui.message(std::string(kStopQuestion), MsgButtons::YesNo, MsgIcon::Information) == MsgAnswer::Yes) return true;
    ui.setCancelRequested(false);
    return false;
}

}  // namespace

int32_t runArchiverCommand(UserSurface& ui, Archiver& archiver, ArchiverDialog* dialog,
                           const std::function<int32_t()>& command, FollowedArchive* follow) {
    if (!archiver.runsOnWorker()) {
        archiver.setDialog(dialog);
        int32_t result = command();
        archiver.setDialog(nullptr);
        return result;
    }
    ArchiverWork work;
    work.follow = follow;
    QueuedDialog queue(dialog);
    archiver.setWork(&work);
    archiver.setDialog(dialog ? &queue : nullptr);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int32_t result = 1;
    std::thread worker([&] {
        int32_t r = 1;
        try {
            r = command();
        } catch (...) {
        }
        std::lock_guard lock(mutex);
        result = r;
        done = true;
        ended.notify_all();
    });
    // Whatever the surface throws, the worker is stopped and joined first.
    struct Join {
        std::thread& worker;
        ArchiverWork& work;
        Archiver& archiver;
        ~Join() {
            if (worker.joinable()) {
                work.stop = true;
                worker.join();
            }
            archiver.setWork(nullptr);
            archiver.setDialog(nullptr);
        }
    } join{worker, work, archiver};
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(5), [&] { return done; })) break;
        }
        if (dialog) queue.deliver();
        ui.setProgress(work.percent.load());
        if (!work.stop && stopConfirmed(ui)) work.stop = true;
        ui.pumpEvents();
    }
    worker.join();
    if (dialog) queue.deliver();
    ui.setProgress(0);
    return result;
}

}  // namespace howa
