/*
 * Performs file writes on one worker thread, in the order they were queued. write and finish turn
 * their arguments into jobs that push appends under the mutex; run swaps the whole queue into a
 * batch and hands its jobs to perform. Producer and worker wait on the same condition variable. A
 * failure sticks: later jobs are dropped, and push and drain answer false.
 */
#include "write_behind.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace howa::builtin {
namespace {

// What may wait to be written: enough for the reading to run ahead over
// small files, little against the memory a run may take.
constexpr size_t kMaxQueued = 1 << 20;
constexpr size_t kSpareBuffers = 8;

// Counts the cores this thread is allowed to run on, not those of the machine; a failed query
// counts as too few.
bool twoCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
}

}  // namespace

WriteBehind::WriteBehind() {
    if (twoCores()) thread_ = std::thread([this] { run(); });
}

WriteBehind::~WriteBehind() {
    if (!running()) return;
    {
        std::lock_guard lock(mutex_);
        // Queued jobs still get done: run returns only once the queue is empty.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool WriteBehind::write(int fd, const void* data, size_t size, off_t at) {
    Job job{fd, at, {}};
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            job.data = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    const auto* p = static_cast<const unsigned char*>(data);
    job.data.assign(p, p + size);
    return push(std::move(job));
}

bool WriteBehind::finish(int fd, off_t size, const struct timespec times[2]) {
    Job job{fd, 0, {}};
    job.end = true;
    job.size = size;
    job.times[0] = times[0];
    job.times[1] = times[1];
    return push(std::move(job));
}

bool WriteBehind::push(Job job) {
    if (!running()) return false;
    std::unique_lock lock(mutex_);
    // The limit is tested before the job is added, so one job may overshoot it: with 1048575 bytes
    // queued, 65536 more are still accepted.
    changed_.wait(lock, [&] { return failed_ || queued_ < kMaxQueued; });
    if (failed_) return false;
    queued_ += job.data.size();
    // A busy worker looks at the queue again before it sleeps, so only an idle one needs waking.
    const bool wake = queue_.empty() && !busy_;
    queue_.push_back(std::move(job));
    lock.unlock();
    if (wake) changed_.notify_all();
    return true;
}

bool WriteBehind::drain() {
    if (!running()) return false;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
    return !failed_;
}

bool WriteBehind::perform(Job& job) {
    if (job.end) {
        if (job.size >= 0 && ::ftruncate(job.fd, job.size) != 0) return false;
        ::futimens(job.fd, job.times);
        return true;
    }
    const unsigned char* p = job.data.data();
    size_t left = job.data.size();
    off_t at = job.at;
    while (left > 0) {
        const ssize_t n = ::pwrite(job.fd, p, left, at);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop might never end.
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

void WriteBehind::run() {
    std::deque<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) return;
            batch.swap(queue_);
            // Set under the same lock as the swap, or drain could see an empty queue while the
            // batch is still unwritten.
            busy_ = true;
        }
        // Room is given back job by job, so that the reading waits no longer
        // than one write. After a failure the rest is not written: the
        // extraction fails.
        for (Job& job : batch) {
            const bool ok = !failed_ && perform(job);
            std::lock_guard lock(mutex_);
            if (!ok) failed_ = true;
            const bool full = queued_ >= kMaxQueued;
            // Must precede the move below, which takes the buffer and its size away.
            queued_ -= job.data.size();
            if (!job.end && spare_.size() < kSpareBuffers) spare_.push_back(std::move(job.data));
            if (full && queued_ < kMaxQueued) changed_.notify_all();
        }
        batch.clear();
    }
}

}  // namespace howa::builtin
