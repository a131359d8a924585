// A thread base class: a stop flag, a wake-up event, a lock and the thread itself. A derived
// class implements run() and must call stopAndJoin() in its own destructor, so that run()
// never runs on a half-destroyed object.
#pragma once

#include "platform/threads.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CWorkerThread {
public:
    CWorkerThread() = default;
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the thread, which calls run(). False when the thread cannot be created or is
    // already running.
    bool start(const char* name);
    // Waits for the wake-up event at most the given time (negative: without limit); true when
    // it was signalled.
    bool waitWake(int milliseconds) { return wakeEvent_.wait(milliseconds); }
    void wake() { wakeEvent_.set(); }

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    std::recursive_mutex& mutex() { return mutex_; }

    // Best effort; may be called before the thread has started running.
    void setPriority(platform::ThreadPriority priority);

    // Sets the stop flag, wakes the thread and waits for it to end. Called from the thread
    // itself it only asks it to stop: run() ends when it next looks at the flag.
    void stopAndJoin();
    bool stopRequested() const { return stop_.load(); }
    const std::string& name() const { return name_; }
    // Whether the thread is running run() now.
    bool running() const;

protected:
    virtual void run() = 0;

private:
    // What the thread shares with the object; the thread keeps it alive for as long as it
    // runs, so that the thread may end after the object was destroyed on the thread itself.
    struct ThreadState {
        std::mutex mutex;
        int64_t threadId = 0; // 0 while the thread does not run
        platform::ThreadPriority priority = platform::ThreadPriority::Normal;
    };

    static void entry(CWorkerThread* self, std::shared_ptr<ThreadState> state);
    // Whether the caller runs on the thread, which cannot wait for itself.
    bool onOwnThread() const;

    std::atomic<bool> stop_{false};
    std::thread thread_;
    platform::AutoResetEvent wakeEvent_;
    std::recursive_mutex mutex_;
    std::string name_;
    std::shared_ptr<ThreadState> state_ = std::make_shared<ThreadState>();
};
