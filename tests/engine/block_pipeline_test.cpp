// The calling thread takes up queued work while a worker holds the slot it
// waits for: on two cores that is what makes the second decoding thread.
#include "engine/block_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace howa {
namespace {

TEST(BlockPipeline, CallerWorksOnQueuedSlotsWhileAWorkerHoldsTheAwaitedOne) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn(4);
    std::atomic<bool> release{false}, firstStarted{false};
    auto work = [&](size_t slot) {
        ranOn[slot] = std::this_thread::get_id();
        if (slot == 0) {
            firstStarted = true;
            // Held until the caller took up slot 3 (or for a while, so that a
            // caller that only waits fails instead of hanging).
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!release && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        } else if (slot == 3) {
            release = true;  // the held slot may finish once the caller got this far
        }
    };
    BlockPipeline pipeline(1, work, BlockPipeline::CallerWaits::HelpingOut);
    pipeline.submit(0);
    while (!firstStarted) std::this_thread::yield();
    for (size_t k = 1; k < 4; ++k) pipeline.submit(k);
    pipeline.wait(0);
    EXPECT_NE(ranOn[0], caller);
    // Newest first: the caller reached slot 3 before the worker could.
    EXPECT_EQ(ranOn[3], caller);
    for (size_t k = 1; k < 4; ++k) pipeline.wait(k);
    for (size_t k = 1; k < 4; ++k) EXPECT_NE(ranOn[k], std::thread::id{}) << k;
}

TEST(BlockPipeline, ACallerThatOnlyWaitsLeavesQueuedSlotsToTheWorkers) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn(4);
    std::atomic<bool> firstStarted{false};
    BlockPipeline pipeline(1, [&](size_t slot) {
        ranOn[slot] = std::this_thread::get_id();
        if (slot == 0) {
            firstStarted = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    pipeline.submit(0);
    while (!firstStarted) std::this_thread::yield();
    for (size_t k = 1; k < 4; ++k) pipeline.submit(k);
    pipeline.wait(0);
    for (size_t k = 0; k < 4; ++k) EXPECT_NE(ranOn[k], caller) << k;
    for (size_t k = 1; k < 4; ++k) pipeline.wait(k);
}

TEST(BlockPipeline, WithoutWorkersEverySlotRunsOnTheCallerInOrder) {
    std::vector<size_t> order;
    BlockPipeline pipeline(0, [&](size_t slot) { order.push_back(slot); });
    for (size_t k = 0; k < 5; ++k) pipeline.submit(k);
    for (size_t k = 0; k < 5; ++k) pipeline.wait(k);
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace howa
