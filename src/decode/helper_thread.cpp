#include "decode/helper_thread.h"

#include "platform/threads.h"

#include <system_error>

namespace fieldcodec {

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

void HelperThread::run(Job job, void* context) {
    if (std::this_thread::get_id() != lastCaller_) {
        lastCaller_ = std::this_thread::get_id();
        platform::copyThreadPriority(platform::currentThreadId(), helperId_);
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        job_ = job;
        context_ = context;
        busy_ = true;
    }
    changed_.notify_all();
}

void HelperThread::wait() {
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return !busy_; });
}

void HelperThread::loop() {
    std::unique_lock<std::mutex> guard(mutex_);
    helperId_ = platform::currentThreadId();
    changed_.notify_all();
    for (;;) {
        changed_.wait(guard, [this] { return (busy_ && job_ != nullptr) || stopping_; });
        if (stopping_) {
            return;
        }
        const Job job = job_;
        void* context = context_;
        job_ = nullptr;
        guard.unlock();
        job(context);
        guard.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace fieldcodec
