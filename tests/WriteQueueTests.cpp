// The write queue: writes run on a thread of their own, one after another in the order they were
// queued; queuing never waits for a write, and draining waits for all of them.
#include "platform/store/WriteQueue.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(WriteQueue, WritesRunInOrderOffTheCallersThreadAndDrainWaitsForThem) {
    engine::WriteQueue queue;
    std::promise<void> diskFree;
    std::shared_future<void> busy = diskFree.get_future().share();
    std::thread::id writer;
    std::vector<int> written;
    // The first write hangs as on a stalled disk: the writes queued behind it wait, the caller not.
    queue.post([&, busy] {
        writer = std::this_thread::get_id();
        busy.wait();
    });
    for (int i = 0; i < 100; ++i)
        queue.post([&written, i] { written.push_back(i); });
    diskFree.set_value();
    queue.drain();

    EXPECT_NE(writer, std::this_thread::get_id());
    ASSERT_EQ(written.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(written[static_cast<std::size_t>(i)], i);

    queue.post([&written] { written.push_back(100); });
    queue.drain();
    EXPECT_EQ(written.back(), 100) << "a drained queue takes more writes";
}

TEST(WriteQueue, AQueueGoingAwayRunsTheWritesStillQueued) {
    std::vector<int> written;
    {
        engine::WriteQueue queue;
        for (int i = 0; i < 10; ++i)
            queue.post([&written, i] { written.push_back(i); });
    }
    EXPECT_EQ(written.size(), 10u);
}

} // namespace
