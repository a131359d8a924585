#include "runtime/worker_thread.h"

#include <system_error>

CWorkerThread::~CWorkerThread() {
    stopAndJoin();
    if (onOwnThread()) {
        // Destroyed on its own thread, which cannot wait for itself: it is let go, so that
        // the std::thread does not end the process.
        thread_.detach();
    }
}

bool CWorkerThread::start(const char* name) {
    if (thread_.joinable()) {
        return false;
    }
    stop_ = false;
    name_ = name != nullptr ? name : "";
    // The thread starts by taking the state's lock, so it runs only once thread_ is set.
    std::lock_guard<std::mutex> guard(state_->mutex);
    try {
        thread_ = std::thread(&CWorkerThread::entry, this, state_);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWorkerThread::entry(CWorkerThread* self, std::shared_ptr<ThreadState> state) {
    {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->threadId = platform::currentThreadId();
        if (!self->name_.empty()) {
            platform::nameCurrentThread(self->name_.c_str());
        }
        if (state->priority != platform::ThreadPriority::Normal) {
            platform::setThreadPriority(state->threadId, state->priority);
        }
    }
    self->run();
    // self may be gone now (destroyed by run itself); only the shared state is touched.
    std::lock_guard<std::mutex> guard(state->mutex);
    state->threadId = 0;
}

void CWorkerThread::setPriority(platform::ThreadPriority priority) {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->priority = priority;
    if (state_->threadId != 0) {
        platform::setThreadPriority(state_->threadId, priority);
    }
}

bool CWorkerThread::onOwnThread() const {
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->threadId != 0 && state_->threadId == platform::currentThreadId();
}

bool CWorkerThread::running() const {
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->threadId != 0;
}

void CWorkerThread::stopAndJoin() {
    stop_ = true;
    wakeEvent_.set();
    // From the thread itself only the flag is set: run() ends when it next looks at it.
    if (!onOwnThread() && thread_.joinable()) {
        thread_.join();
    }
}
