// Blocks of a stream worked on by a few threads while the calling thread
// keeps the user's duties (progress, stop question, event pump) and the file
// I/O. The caller fills a slot, submits it, and takes slots back in the order
// it submitted them. A slot that no worker has started yet when the caller
// waits for it is worked on by the caller, so with no workers this is plain
// sequential code. While a worker is still on it, a caller that helps out
// works on the newest slot not started yet; one that only waits keeps its
// own duties prompt (reading the next input, writing the last output).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace howa {

class BlockPipeline {
public:
    enum class CallerWaits : uint8_t { Idle, HelpingOut };

    // work(slot) must not throw; it runs on any of the threads.
    BlockPipeline(size_t workers, std::function<void(size_t slot)> work, CallerWaits waits = CallerWaits::Idle);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    void submit(size_t slot);
    // Returns once the slot's work is done.
    void wait(size_t slot);

    // Workers worth starting for a job of this many bytes on this machine:
    // none for small jobs, at most maxWorkers, and one core left to the caller.
    static size_t workersFor(int64_t bytes, int64_t blockBytes, size_t maxWorkers);

private:
    enum class State : uint8_t { Idle, Queued, Running, Done };
    void workerLoop();

    std::function<void(size_t)> work_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable done_;
    std::deque<size_t> queue_;
    std::vector<State> states_;
    bool stopping_ = false;
    const bool callerHelps_;
    std::vector<std::thread> threads_;
};

}  // namespace howa
