#include "decode/helper_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using fieldcodec::HelperThread;

struct Counter {
    std::vector<int> seen;
    int next = 0;
    static void record(void* context) {
        auto* counter = static_cast<Counter*>(context);
        counter->seen.push_back(counter->next++);
    }
};

// Jobs handed over back to back, after pauses the helper spins through and after pauses it
// sleeps through, each run once, in order.
TEST(HelperThread, RunsEveryJobOnceWhateverThePauses) {
    HelperThread helper;
    ASSERT_TRUE(helper.start());
    Counter counter;
    const int pausesMs[] = {0, 0, 3, 3, 3, 12, 1, 3, 0};
    for (const int pause : pausesMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        helper.run(Counter::record, &counter, HelperThread::After::MoreOfPicture);
        helper.wait();
        helper.run(Counter::record, &counter, HelperThread::After::PictureDone);
        helper.wait();
    }
    ASSERT_EQ(counter.seen.size(), 2 * std::size(pausesMs));
    for (size_t i = 0; i < counter.seen.size(); ++i) {
        EXPECT_EQ(counter.seen[i], static_cast<int>(i));
    }
}

// A helper stops when its owner goes, whether it is spinning or asleep.
TEST(HelperThread, StopsWhileSpinningOrAsleep) {
    for (const auto lastPause : {std::chrono::microseconds(0), std::chrono::microseconds(100),
                                 std::chrono::microseconds(2000)}) {
        auto helper = std::make_unique<HelperThread>();
        ASSERT_TRUE(helper->start());
        Counter counter;
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            // Pictures 3 ms apart: the helper sleeps after each, but spins after the last
            // job, which announces more of its picture.
            helper->run(Counter::record, &counter,
                        i < 3 ? HelperThread::After::PictureDone
                              : HelperThread::After::MoreOfPicture);
            helper->wait();
        }
        std::this_thread::sleep_for(lastPause);
        helper.reset();
        EXPECT_EQ(counter.next, 4);
    }
}

} // namespace
