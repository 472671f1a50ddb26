// Writes into files done by a thread of their own, in the order given, so
// that reading (and inflating) an archive on one core overlaps with copying
// its files into the page cache on another.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <time.h>
#include <vector>

namespace howa::builtin {

class WriteBehind {
public:
    // No thread (and every call answers false) with fewer than two cores.
    WriteBehind();
    // Waits for what was queued.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    bool running() const { return thread_.joinable(); }

    // Queue a copy of the bytes for offset at of fd, or the end of a file:
    // the size it is cut or grown to (a sparse end; negative: as written)
    // and its times. The handle must stay open until drained.
    // False once a write failed.
    bool write(int fd, const void* data, size_t size, off_t at);
    bool finish(int fd, off_t size, const struct timespec times[2]);

    // Waits until everything queued is done: false when any of it failed.
    bool drain();

private:
    struct Job {
        int fd;
        off_t at;
        std::vector<unsigned char> data;
        bool end = false;
        off_t size = -1;
        struct timespec times[2] = {};
    };
    bool push(Job job);
    void run();
    static bool perform(Job& job);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<unsigned char>> spare_;  // buffers to reuse
    size_t queued_ = 0;                              // bytes queued or being written
    bool busy_ = false, stopping_ = false, failed_ = false;
    std::thread thread_;
};

}  // namespace howa::builtin
