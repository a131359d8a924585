#include "runtime/worker_thread.h"

#include <system_error>

CWorkerThread::~CWorkerThread() {
    stopAndJoin();
}

bool CWorkerThread::start(const char* name) {
    if (thread_.joinable()) {
        return false;
    }
    stop_ = false;
    name_ = name != nullptr ? name : "";
    try {
        thread_ = std::thread(&CWorkerThread::entry, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWorkerThread::entry() {
    {
        std::lock_guard<std::mutex> guard(priorityMutex_);
        threadId_ = platform::currentThreadId();
        if (priority_ != platform::ThreadPriority::Normal) {
            platform::setThreadPriority(threadId_, priority_);
        }
    }
    run();
}

void CWorkerThread::setPriority(platform::ThreadPriority priority) {
    std::lock_guard<std::mutex> guard(priorityMutex_);
    priority_ = priority;
    if (threadId_ != 0) {
        platform::setThreadPriority(threadId_, priority);
    }
}

void CWorkerThread::stopAndJoin() {
    stop_ = true;
    wakeEvent_.set();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}
