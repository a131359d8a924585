// A persistent thread that runs one job at a time for the thread that owns it, so that the two
// fields of a picture decode side by side. A job is a plain function and its context: handing
// one over allocates nothing. The helper takes the priority of the thread that hands it work.
//
// Both sides spin briefly before they sleep: pictures decoded back to back (playing fast,
// stepping) then hand over without a system call and without waking a halted processor, while
// a helper left idle sleeps after about a quarter of a millisecond. After a picture's last job
// the helper spins only while pictures come back to back: a viewer that pauses between
// pictures would pay the whole spin for nothing after every one. The spin yields the
// processor now and then, so that a helper placed on the caller's processor does not hold it;
// where the caller may use other processors, the helper is kept off the caller's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace fieldcodec {

class HelperThread {
public:
    using Job = void (*)(void* context);
    // What the caller expects after a job: more of the same picture (waited for spinning), or
    // none until the next picture.
    enum class After { MoreOfPicture, PictureDone };

    HelperThread() = default;
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;
    // Stops the thread after its current job.
    ~HelperThread();

    // Starts the thread on first use; false when it cannot be started.
    bool start();
    // Hands over a job (the previous one must have been waited for).
    void run(Job job, void* context, After after);
    // Waits until the job handed over last has finished.
    void wait();

private:
    void loop();
    // Lets the helper run on every processor the caller may use but the one it runs on now,
    // where there is another: a helper woken onto the caller's processor would wait for it.
    void keepOffCallersProcessor();
    // Spins until `done` holds or the spin time is over; true when it holds.
    template <class Done> static bool spinUntil(Done done);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_ = nullptr;
    void* context_ = nullptr;
    After after_ = After::PictureDone;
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
};

} // namespace fieldcodec
