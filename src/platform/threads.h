// Thread priorities and the auto-reset event. Everything else about threads uses std::thread,
// std::recursive_mutex and std::condition_variable directly.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

enum class ThreadPriority { Idle, BelowNormal, Normal };

// An identifier of the calling thread that setThreadPriority accepts.
int64_t currentThreadId();

// Best effort: names the calling thread as tools that list threads show it (cut to the 15
// bytes the system keeps).
void nameCurrentThread(const char* name);

// Best effort: on Linux a per-thread nice value (19 for idle, 1 for below normal). Returns
// whether the system accepted it.
bool setThreadPriority(int64_t threadId, ThreadPriority priority);

// Best effort: gives thread `to` the priority that thread `from` has now (on Linux its nice
// value; raising a priority may need a privilege). Returns whether the system accepted it.
bool copyThreadPriority(int64_t from, int64_t to);

// The processors this process may run on (its affinity mask), at least 1.
int availableCores();

// An event that stays signalled until one waiter has been released by it.
class AutoResetEvent {
public:
    void set();
    // Waits at most the given time (negative: without limit); true when the event was set.
    bool wait(int milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool set_ = false;
};

} // namespace platform
