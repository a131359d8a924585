/*
 * Runs jobs on one persistent thread through two counters: run stores the job and raises posted_,
 * loop carries it out and sets finished_ to the same number, and wait returns once the two agree.
 * The job fields are plain members, so start must have succeeded before run, and wait must come
 * between two runs. Either side spins first and then sleeps on the shared condition variable.
 */
#include "decode/helper_thread.h"

#include "platform/threads.h"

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

constexpr auto kSpinTime = std::chrono::microseconds(250);
constexpr int kChecksPerYield = 64;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

} // namespace

template <class Done> bool HelperThread::spinUntil(Done done) {
    // The clock is read once per 64 checks; the last check after the deadline still catches a
    // result that came during the final yield.
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int i = 0; i < kChecksPerYield; ++i) {
            if (done()) {
                return true;
            }
            pause();
        }
        if (std::chrono::steady_clock::now() >= until) {
            return done();
        }
        std::this_thread::yield();
    }
}

HelperThread::~HelperThread() {
    if (!thread_.joinable()) {
        return;
    }
    {
        // Setting the flag under the mutex keeps it from falling between the helper's test and its
        // sleep, where the notification would be lost.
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
    // run passes helperId_ to the priority copy, so start returns only once the helper has stored
    // it.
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
    // A caller allowed on processors 0 to 3 and running on 2 leaves the helper 0, 1 and 3; with
    // one allowed processor the set is empty and the helper's affinity stays as it was.
    if (CPU_COUNT(&allowed) > 0) {
        pthread_setaffinity_np(thread_.native_handle(), sizeof(allowed), &allowed);
    }
#endif
}

void HelperThread::run(Job job, void* context, After after) {
    if (std::this_thread::get_id() != lastCaller_) {
        lastCaller_ = std::this_thread::get_id();
        platform::copyThreadPriority(platform::currentThreadId(), helperId_);
    }
    keepOffCallersProcessor();
    job_ = job;
    context_ = context;
    after_ = after;
    // Publishing the job and then looking for a sleeping helper pairs with the helper's
    // announcing its sleep and then looking for a job: one of the two sees the other.
    posted_.fetch_add(1);
    if (helperSleeps_.load()) {
        std::lock_guard<std::mutex> guard(mutex_);
        changed_.notify_all();
    }
}

void HelperThread::wait() {
    // With no job handed over both counters are 0 and this returns at once.
    const uint64_t posted = posted_.load(std::memory_order_relaxed);
    const auto done = [&] { return finished_.load(std::memory_order_acquire) == posted; };
    if (spinUntil(done)) {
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
    platform::nameCurrentThread("field helper");
    changed_.notify_all();
    uint64_t taken = 0;
    const auto hasWork = [&] { return posted_.load(std::memory_order_acquire) != taken; };
    After after = After::PictureDone;
    // Whether the last pause between pictures was shorter than the spin.
    bool picturesBackToBack = true;
    for (;;) {
        const auto idleSince = std::chrono::steady_clock::now();
        const bool spin = after == After::MoreOfPicture || picturesBackToBack;
        if (!spin ||
            !spinUntil([&] { return hasWork() || stopping_.load(std::memory_order_relaxed); })) {
            std::unique_lock<std::mutex> guard(mutex_);
            helperSleeps_.store(true);
            changed_.wait(guard, [&] { return hasWork() || stopping_.load(); });
            helperSleeps_.store(false);
        }
        // Only the idle time after a picture's last job counts: a pause of 100 microseconds keeps
        // the spin for the next one, a pause of 40 milliseconds makes the helper sleep at once.
        if (after == After::PictureDone) {
            picturesBackToBack = std::chrono::steady_clock::now() - idleSince < kSpinTime;
        }
        // Tested before the job is taken, so a job posted but not yet started is dropped on
        // destruction.
        if (stopping_.load()) {
            return;
        }
        ++taken;
        // Copied before finished_ is stored, because from then on the caller may hand over the
        // next job and overwrite after_.
        after = after_;
        job_(context_);
        finished_.store(taken, std::memory_order_seq_cst);
        if (callerSleeps_.load()) {
            std::lock_guard<std::mutex> guard(mutex_);
            changed_.notify_all();
        }
    }
}

} // namespace fieldcodec
