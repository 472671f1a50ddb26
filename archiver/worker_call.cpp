#include "worker_call.h"

#include <chrono>

#include "engine/cleanup.h"
#include "engine/encoder.h"
#include "engine/question_hold.h"

namespace howa {

void ArchiverWorker::QueuedDialog::entry(const std::string& name, int percent) {
    std::lock_guard lock(mutex_);
    entries_.emplace_back(name, percent);
}

void ArchiverWorker::QueuedDialog::deliver(ArchiverDialog* target) {
    std::deque<std::pair<std::string, int>> now;
    {
        std::lock_guard lock(mutex_);
        now.swap(entries_);
    }
    if (target)
        for (auto& [name, percent] : now) target->entry(name, percent);
}

ArchiverWorker::ArchiverWorker(Archiver& archiver, std::function<int32_t()> command, FollowedArchive* follow)
    : archiver_(archiver) {
    work_.follow = follow;
    archiver_.setWork(&work_);
    archiver_.setDialog(&queue_);
    thread_ = std::thread([this, command = std::move(command)] {
        int32_t r = 1;
        try {
            r = command();
        } catch (...) {
        }
        std::lock_guard lock(mutex_);
        result_ = r;
        done_ = true;
        ended_.notify_all();
    });
}

ArchiverWorker::~ArchiverWorker() {
    if (thread_.joinable()) {
        work_.stop = true;
        thread_.join();
    }
    archiver_.setWork(nullptr);
    archiver_.setDialog(nullptr);
}

int32_t ArchiverWorker::finish(UserSurface& ui, ArchiverDialog* dialog) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (ended_.wait_for(lock, std::chrono::milliseconds(5), [&] { return done_; })) break;
        }
        queue_.deliver(dialog);
        ui.setProgress(work_.percent.load());
        // The question holds the worker at its next block until answered,
        // and a yes is set before it goes on.
        if (!work_.stop && (ui.cancelRequested() || terminationSignal() != 0)) {
            QuestionHold hold;
            if (confirmStop(ui)) work_.stop = true;
        }
        ui.pumpEvents();
    }
    thread_.join();
    queue_.deliver(dialog);
    ui.setProgress(0);
    return result_;
}

int32_t runArchiverCommand(UserSurface& ui, Archiver& archiver, ArchiverDialog* dialog,
                           const std::function<int32_t()>& command, FollowedArchive* follow) {
    if (!archiver.runsOnWorker()) {
        archiver.setDialog(dialog);
        int32_t result = command();
        archiver.setDialog(nullptr);
        return result;
    }
    // Whatever the surface throws, the worker is stopped and joined first.
    ArchiverWorker worker(archiver, command, follow);
    return worker.finish(ui, dialog);
}

}  // namespace howa
