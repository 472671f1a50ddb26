// The hand-over between a stage still writing a file and the one reading it.
#include "engine/growing_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace howa {
namespace {

using End = GrowingFile::End;

TEST(GrowingFile, ReaderFollowsTheWriterToItsEnd) {
    for (End ending : {End::Complete, End::Abandoned}) {
        GrowingFile file;
        std::thread writer([&] {
            for (uint64_t n = 1; n <= 2000; ++n) file.grew(n * 10);
            if (ending == End::Complete) file.finish();
            else file.abandon();
        });
        uint64_t seen = 0;
        GrowingFile::Extent e;
        do {
            e = file.waitBeyond(seen);
            ASSERT_GE(e.length, seen);  // lengths never go back
            seen = e.length;
        } while (e.end == End::Open);
        writer.join();
        EXPECT_EQ(e.end, ending);
        EXPECT_EQ(seen, 20000u);
        // Once ended, waiting returns at once with the same extent.
        EXPECT_EQ(file.waitBeyond(seen).length, 20000u);
    }
}

TEST(GrowingFile, AnEndedFileTakesNoMoreLengthAndAWaitingReaderWakes) {
    GrowingFile file;
    file.grew(5);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        file.abandon();
    });
    const GrowingFile::Extent e = file.waitBeyond(5);  // blocks until the writer gives up
    late.join();
    EXPECT_EQ(e.end, End::Abandoned);
    EXPECT_EQ(e.length, 5u);
    file.grew(9);
    file.finish();
    EXPECT_EQ(file.extent().length, 5u);
    EXPECT_EQ(file.extent().end, End::Abandoned);

    EXPECT_FALSE(file.readerGone());
    file.readerGaveUp();
    EXPECT_TRUE(file.readerGone());
}

}  // namespace
}  // namespace howa
