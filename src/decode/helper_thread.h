// A persistent thread that runs one job at a time for the thread that owns it, so that the two
// fields of a picture decode side by side. A job is a plain function and its context: handing
// one over allocates nothing. The helper takes the priority of the thread that hands it work.
//
// Both sides spin briefly before they sleep: pictures decoded back to back (playing fast,
// stepping) then hand over without a system call and without waking a halted processor, while
// a helper left idle sleeps after about a quarter of a millisecond. Where the caller may use
// other processors, the helper is kept off the caller's; where it may not, the spins yield the
// processor now and then, so that a helper on the caller's processor does not hold it.
//
// While pictures keep coming at a steady pace (playing at the engine's pace), the helper wakes
// by its own timer a little before the next hand-over is due, judged by the last pause between
// a job's end and the next hand-over, and spins until it comes: the job then starts at once
// instead of after a wake-up by the caller. That spin is bounded too (once per pause); a
// hand-over that does not come in time leaves the helper asleep until it does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace fieldcodec {

class HelperThread {
public:
    using Job = void (*)(void* context);

    HelperThread() = default;
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;
    // Stops the thread after its current job.
    ~HelperThread();

    // Starts the thread on first use; false when it cannot be started.
    bool start();
    // Hands over a job (the previous one must have been waited for).
    void run(Job job, void* context);
    // Waits until the job handed over last has finished.
    void wait();

private:
    void loop();
    // Lets the helper run on every processor the caller may use but the one it runs on now,
    // where there is another: a helper woken onto the caller's processor would wait for it.
    void keepOffCallersProcessor();
    // Spins until `done` holds or `time` is over; true when it holds.
    template <class Done> bool spinUntil(Done done, std::chrono::nanoseconds time) const;
    // Sleeps until there is work or the thread stops; `taken` is the count of jobs taken.
    void sleepUntilWork(uint64_t taken);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_ = nullptr;
    void* context_ = nullptr;
    // Jobs handed over and jobs finished; the helper has work while they differ.
    std::atomic<uint64_t> posted_{0};
    std::atomic<uint64_t> finished_{0};
    // Set by a side that is about to sleep on changed_, so that the other side notifies it.
    std::atomic<bool> helperSleeps_{false};
    std::atomic<bool> callerSleeps_{false};
    std::atomic<bool> stopping_{false};
    int64_t helperId_ = 0;         // the helper's system thread identifier
    std::thread::id lastCaller_{}; // the thread whose priority the helper has
    int callerProcessor_ = -1;     // the caller's processor at the last hand-over
    // False once the helper is kept off the caller's processor: the spins then need not yield.
    std::atomic<bool> mayShareProcessor_{true};
    // When the job handed over last was handed over (written before posted_ changes), and,
    // on the helper alone, when its last job finished and the pauses before the last jobs
    // that it slept for.
    std::chrono::steady_clock::time_point postedAt_{};
    std::chrono::steady_clock::time_point lastFinish_{};
    std::chrono::nanoseconds lastPause_ = std::chrono::nanoseconds::max(); // no pace yet
    std::chrono::nanoseconds shorterPause_ = lastPause_;                   // of the last two
};

} // namespace fieldcodec
