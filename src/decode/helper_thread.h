// A persistent thread that runs one job at a time for the thread that owns it, so that the two
// fields of a picture decode side by side. A job is a plain function and its context: handing
// one over allocates nothing. The helper takes the priority of the thread that hands it work.
#pragma once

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

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_ = nullptr;
    void* context_ = nullptr;
    bool busy_ = false;
    bool stopping_ = false;
    int64_t helperId_ = 0;         // the helper's system thread identifier
    std::thread::id lastCaller_{}; // the thread whose priority the helper has
};

} // namespace fieldcodec
