#include "runtime/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CountingThread final : public CWorkerThread {
public:
    ~CountingThread() override { stopAndJoin(); }
    std::atomic<int> wakes{0};

protected:
    void run() override {
        while (!stopRequested()) {
            if (waitWake(5000)) {
                ++wakes;
            }
        }
    }
};

TEST(WorkerThread, WakesAndStops) {
    CountingThread thread;
    thread.setPriority(platform::ThreadPriority::BelowNormal);
    ASSERT_TRUE(thread.start("counter"));
    EXPECT_FALSE(thread.start("again"));
    EXPECT_EQ(thread.name(), "counter");
    thread.wake();
    for (int i = 0; i < 200 && thread.wakes == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(thread.wakes.load(), 1);
    thread.stopAndJoin(); // returns well before the 5 s wait would end
}

} // namespace
