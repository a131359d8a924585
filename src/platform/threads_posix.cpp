/*
 * Thread ids, names and priorities go through Linux calls, and the auto-reset event is a flag
 * guarded by a mutex and a condition variable. The ids are kernel thread ids, so setpriority and
 * getpriority act on a single thread.
 */
#include "platform/threads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    // sysconf gives -1 on failure, which max turns into 1.
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

void nameCurrentThread(const char* name) {
    // The zero fill leaves a terminator in the last byte; strncpy adds none to a longer name.
    char kept[16] = {};
    std::strncpy(kept, name, sizeof kept - 1);
    pthread_setname_np(pthread_self(), kept);
}

int64_t currentThreadId() {
    return static_cast<int64_t>(syscall(SYS_gettid));
}

bool setThreadPriority(int64_t threadId, ThreadPriority priority) {
    // A nice value rather than SCHED_IDLE: SCHED_IDLE can starve the worker on a busy machine.
    int nice = 0;
    switch (priority) {
    case ThreadPriority::Idle:
        nice = 19;
        break;
    case ThreadPriority::BelowNormal:
        nice = 1;
        break;
    case ThreadPriority::Normal:
        nice = 0;
        break;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
}

bool copyThreadPriority(int64_t from, int64_t to) {
    // -1 is also a valid nice value, so only errno, cleared first, tells it from a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(from));
    if (nice == -1 && errno != 0) {
        return false;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(to), nice) == 0;
}

void AutoResetEvent::set() {
    {
        // Set under the lock, so a waiter cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard<std::mutex> guard(mutex_);
        set_ = true;
    }
    signalled_.notify_one();
}

bool AutoResetEvent::wait(int milliseconds) {
    std::unique_lock<std::mutex> guard(mutex_);
    if (milliseconds < 0) {
        signalled_.wait(guard, [this] { return set_; });
    } else if (!signalled_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                    [this] { return set_; })) {
        return false;
    }
    // Still under the lock, so one set releases one waiter.
    set_ = false;
    return true;
}

} // namespace platform
