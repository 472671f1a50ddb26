/*
 * One mutex guards the extent and the reader's flag; writer calls change the extent under it and
 * wake waiters after releasing it, and the first end set is final.
 */
#include "growing_file.h"

namespace howa {

void GrowingFile::grew(uint64_t length) {
    {
        std::lock_guard lock(mutex_);
        // Lengths never shrink: after 100, a call with 80 changes nothing and wakes nobody.
        if (extent_.end != End::Open || length <= extent_.length) return;
        extent_.length = length;
    }
    changed_.notify_all();
}

void GrowingFile::finish() {
    {
        std::lock_guard lock(mutex_);
        if (extent_.end == End::Open) extent_.end = End::Complete;
    }
    changed_.notify_all();
}

void GrowingFile::abandon() {
    {
        std::lock_guard lock(mutex_);
        if (extent_.end == End::Open) extent_.end = End::Abandoned;
    }
    changed_.notify_all();
}

GrowingFile::Extent GrowingFile::waitBeyond(uint64_t offset) {
    std::unique_lock lock(mutex_);
    // Offset 100 at length 100 keeps waiting; once ended, the result may hold nothing beyond
    // offset.
    changed_.wait(lock, [&] { return extent_.length > offset || extent_.end != End::Open; });
    return extent_;
}

GrowingFile::Extent GrowingFile::extent() {
    std::lock_guard lock(mutex_);
    return extent_;
}

void GrowingFile::readerGaveUp() {
    std::lock_guard lock(mutex_);
    readerGone_ = true;
}

bool GrowingFile::readerGone() {
    std::lock_guard lock(mutex_);
    return readerGone_;
}

}  // namespace howa
