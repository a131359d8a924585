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

// A thread that asks itself to stop, and one that destroys its own object.
class SelfStoppingThread final : public CWorkerThread {
public:
    ~SelfStoppingThread() override { stopAndJoin(); }
    std::atomic<bool> finished{false};

protected:
    void run() override {
        stopAndJoin(); // must neither wait for itself nor end the process
        finished = stopRequested();
    }
};

class SelfDestroyingThread final : public CWorkerThread {
public:
    explicit SelfDestroyingThread(std::atomic<bool>& done) : done_(done) {}
    ~SelfDestroyingThread() override { stopAndJoin(); }

protected:
    void run() override {
        std::atomic<bool>& done = done_;
        delete this; // the object goes while its thread still runs
        done = true;
    }

private:
    std::atomic<bool>& done_;
};

template <typename Condition> bool eventually(Condition condition) {
    for (int i = 0; i < 400 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

TEST(WorkerThread, StopFromTheThreadItselfAndTheThreadIdAfterItEnds) {
    SelfStoppingThread thread;
    EXPECT_FALSE(thread.running());
    ASSERT_TRUE(thread.start("self"));
    EXPECT_TRUE(eventually([&] { return thread.finished.load() && !thread.running(); }));
    thread.setPriority(platform::ThreadPriority::Idle); // no thread to apply it to any more

    std::atomic<bool> done{false};
    ASSERT_TRUE((new SelfDestroyingThread(done))->start("gone"));
    EXPECT_TRUE(eventually([&] { return done.load(); }));
}

} // namespace
