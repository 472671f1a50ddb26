#include "block_pipeline.h"

#include <algorithm>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace howa {
namespace {

// Cores this process may run on (an affinity mask counts, as under taskset).
size_t usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

size_t BlockPipeline::workersFor(int64_t bytes, int64_t blockBytes, size_t maxWorkers) {
    if (bytes < 4 * blockBytes) return 0;
    return std::min(maxWorkers, usableCores() - 1);
}

BlockPipeline::BlockPipeline(size_t workers, std::function<void(size_t)> work, CallerWaits waits)
    : work_(std::move(work)), callerHelps_(waits == CallerWaits::HelpingOut) {
    threads_.reserve(workers);
    try {
        for (size_t k = 0; k < workers; ++k) threads_.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for only make the work slower.
    }
}

BlockPipeline::~BlockPipeline() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& t : threads_) t.join();
}

void BlockPipeline::submit(size_t slot) {
    {
        std::lock_guard lock(mutex_);
        if (slot >= states_.size()) states_.resize(slot + 1, State::Idle);
        states_[slot] = State::Queued;
        queue_.push_back(slot);
    }
    queued_.notify_one();
}

void BlockPipeline::wait(size_t slot) {
    std::unique_lock lock(mutex_);
    while (states_[slot] != State::Done) {
        size_t job = slot;
        if (states_[slot] == State::Queued) {
            queue_.erase(std::find(queue_.begin(), queue_.end(), slot));
        } else if (callerHelps_ && !queue_.empty()) {
            // While a worker finishes the slot, this thread works too, on
            // the newest slot, which the workers would reach last: on two
            // cores that is the second decoding thread.
            job = queue_.back();
            queue_.pop_back();
        } else {
            done_.wait(lock, [&] { return states_[slot] == State::Done || (callerHelps_ && !queue_.empty()); });
            continue;
        }
        states_[job] = State::Running;
        lock.unlock();
        work_(job);
        lock.lock();
        states_[job] = State::Done;
    }
    states_[slot] = State::Idle;
}

void BlockPipeline::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        size_t slot = queue_.front();
        queue_.pop_front();
        states_[slot] = State::Running;
        lock.unlock();
        work_(slot);
        lock.lock();
        states_[slot] = State::Done;
        done_.notify_all();
    }
}

}  // namespace howa
