// A file that one thread is still writing while another already reads it
// from the start, so that two stages of a job overlap. The writer says how
// far its data reaches and when it ended; the reader waits for bytes that
// are not there yet. Only lengths pass through here: each side reads and
// writes the file through its own handle.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace howa {

class GrowingFile {
public:
    enum class End : uint8_t { Open, Complete, Abandoned };
    struct Extent {
        uint64_t length = 0;  // bytes written and readable
        End end = End::Open;
    };

    // Writer: the first length bytes are written (lengths only grow).
    void grew(uint64_t length);
    // Writer: the file is complete at the last length given.
    void finish();
    // Writer: it stopped or failed; the bytes beyond what came never come.
    void abandon();

    // Reader: waits until more than offset bytes are readable, or the writer
    // ended, and tells how far the file reaches then.
    Extent waitBeyond(uint64_t offset);
    Extent extent();

    // Reader: it gave up (failed or stopped); the writer may stop early.
    void readerGaveUp();
    bool readerGone();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Extent extent_;
    bool readerGone_ = false;
};

}  // namespace howa
