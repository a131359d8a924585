#include "decode/helper_thread.h"

#include "platform/threads.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace fieldcodec {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSpinTime = std::chrono::microseconds(250);
constexpr int kChecksPerYield = 64;
// A steady pace: the helper wakes this long before the next hand-over is due and spins at most
// this long past it. Longer pauses than kSteadyPace (stepping slowly, a pause) are no pace.
constexpr auto kWakeAhead = std::chrono::microseconds(500);
constexpr auto kLateAllowance = std::chrono::microseconds(1000);
constexpr auto kSteadyPace = std::chrono::milliseconds(100);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

} // namespace

template <class Done> bool HelperThread::spinUntil(Done done, std::chrono::nanoseconds time) const {
    const auto until = Clock::now() + time;
    for (;;) {
        for (int i = 0; i < kChecksPerYield; ++i) {
            if (done()) {
                return true;
            }
            pause();
        }
        if (Clock::now() >= until) {
            return done();
        }
        // A yield on a busy processor can hand it away for a whole time slice: only worth it
        // where the other side may be waiting for this processor.
        if (mayShareProcessor_.load(std::memory_order_relaxed)) {
            std::this_thread::yield();
        }
    }
}

HelperThread::~HelperThread() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool HelperThread::start() {
    if (thread_.joinable()) {
        return true;
    }
    try {
        // A new thread starts with the priority of the thread that creates it.
        thread_ = std::thread([this] { loop(); });
    } catch (const std::system_error&) {
        return false;
    }
    lastCaller_ = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return helperId_ != 0; });
    return true;
}

void HelperThread::keepOffCallersProcessor() {
#ifdef __linux__
    // Reading the processor costs no system call; the affinity changes only when it moved.
    const int processor = sched_getcpu();
    if (processor < 0 || processor == callerProcessor_) {
        return;
    }
    callerProcessor_ = processor;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        return;
    }
    CPU_CLR(processor, &allowed);
    mayShareProcessor_.store(
        CPU_COUNT(&allowed) == 0 ||
        pthread_setaffinity_np(thread_.native_handle(), sizeof(allowed), &allowed) != 0);
#endif
}

void HelperThread::run(Job job, void* context) {
    if (std::this_thread::get_id() != lastCaller_) {
        lastCaller_ = std::this_thread::get_id();
        platform::copyThreadPriority(platform::currentThreadId(), helperId_);
    }
    keepOffCallersProcessor();
    job_ = job;
    context_ = context;
    postedAt_ = Clock::now();
    // Publishing the job and then looking for a sleeping helper pairs with the helper's
    // announcing its sleep and then looking for a job: one of the two sees the other.
    posted_.fetch_add(1);
    if (helperSleeps_.load()) {
        std::lock_guard<std::mutex> guard(mutex_);
        changed_.notify_all();
    }
}

void HelperThread::wait() {
    const uint64_t posted = posted_.load(std::memory_order_relaxed);
    const auto done = [&] { return finished_.load(std::memory_order_acquire) == posted; };
    if (spinUntil(done, kSpinTime)) {
        return;
    }
    std::unique_lock<std::mutex> guard(mutex_);
    callerSleeps_.store(true);
    changed_.wait(guard, done);
    callerSleeps_.store(false);
}

void HelperThread::loop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        helperId_ = platform::currentThreadId();
    }
    changed_.notify_all();
    uint64_t taken = 0;
    const auto ready = [&] {
        return posted_.load(std::memory_order_acquire) != taken ||
               stopping_.load(std::memory_order_relaxed);
    };
    for (;;) {
        if (!spinUntil(ready, kSpinTime)) {
            sleepUntilWork(taken);
        }
        if (stopping_.load()) {
            return;
        }
        ++taken;
        // Only pauses the helper sleeps through set the pace (not those between the jobs of
        // one picture).
        const auto pause = postedAt_ - lastFinish_;
        if (pause > kSpinTime) {
            // The shorter of the last two: a caller woken late from its own sleep does not
            // put the next wake-up after the next hand-over.
            shorterPause_ = std::min(pause, lastPause_);
            lastPause_ = pause;
        }
        job_(context_);
        lastFinish_ = Clock::now();
        finished_.store(taken, std::memory_order_seq_cst);
        if (callerSleeps_.load()) {
            std::lock_guard<std::mutex> guard(mutex_);
            changed_.notify_all();
        }
    }
}

void HelperThread::sleepUntilWork(uint64_t taken) {
    const auto ready = [&] { return posted_.load() != taken || stopping_.load(); };
    std::unique_lock<std::mutex> guard(mutex_);
    if (shorterPause_ <= kSteadyPace) {
        // Wakes by itself shortly before the next hand-over is due and spins until it comes,
        // once per pause.
        const auto due = lastFinish_ + shorterPause_;
        helperSleeps_.store(true);
        const bool woken = changed_.wait_until(guard, due - kWakeAhead, ready);
        helperSleeps_.store(false);
        if (woken) {
            return;
        }
        guard.unlock();
        if (spinUntil(ready, kWakeAhead + kLateAllowance)) {
            return;
        }
        guard.lock();
    }
    helperSleeps_.store(true);
    changed_.wait(guard, ready);
    helperSleeps_.store(false);
}

} // namespace fieldcodec
