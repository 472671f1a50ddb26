/*
 * Holds are counted under a mutex; other threads sleep until the count is zero, while the latest
 * asker passes so it can end its hold.
 */
#include "question_hold.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace howa {
namespace {

std::mutex gMutex;
std::condition_variable gAnswered;
std::atomic<int> gOpen{0};
std::thread::id gAsker;

}  // namespace

QuestionHold::QuestionHold() {
    std::lock_guard lock(gMutex);
    gAsker = std::this_thread::get_id();
    gOpen.fetch_add(1);
}

QuestionHold::~QuestionHold() {
    {
        // Lowered under the mutex, so no waiter misses the notify between its check and its sleep.
        std::lock_guard lock(gMutex);
        if (gOpen.fetch_sub(1) == 1) gAsker = {};
    }
    gAnswered.notify_all();
}

void waitWhileQuestionOpen() {
    if (gOpen.load() == 0) return;  // the usual case costs one load
    std::unique_lock lock(gMutex);
    if (gAsker == std::this_thread::get_id()) return;
    gAnswered.wait(lock, [] { return gOpen.load() == 0; });
}

}  // namespace howa
