/*
 * Messages are queued in memory with their elapsed time, and a worker thread writes them to the
 * file. Queue and file are shared under the worker's recursive mutex. startDebugLog opens the file
 * before it routes messages here, since write drops them while no file is open.
 */
#include "runtime/debug_log.h"

#include "base/time_stamp.h"

#include <cstdlib>
#include <new>

CDebugLog::~CDebugLog() {
    // The sink is detached first, then the thread ends, and close writes what is still queued.
    setLogSink(nullptr);
    stopAndJoin();
    close();
}

bool CDebugLog::open(const char* fileName) {
    close();
    std::lock_guard<std::recursive_mutex> guard(mutex());
    startMs_ = TimeStamp::nowMs();
    if (fileName == nullptr) {
        return true;
    }
    file_ = std::fopen(fileName, "w");
    return file_ != nullptr;
}

void CDebugLog::close() {
    flush();
    std::lock_guard<std::recursive_mutex> guard(mutex());
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void CDebugLog::write(std::string_view text) {
    // Taken before the lock, so time spent waiting for a flush is not counted.
    const int64_t now = TimeStamp::nowMs();
    std::lock_guard<std::recursive_mutex> guard(mutex());
    if (file_ == nullptr) {
        return;
    }
    try {
        queue_.push_back(Entry{std::string(text), now - startMs_});
    } catch (const std::bad_alloc&) {
        // A message that cannot be stored is dropped.
    }
}

void CDebugLog::flush() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    for (const Entry& entry : queue_) {
        if (file_ != nullptr && !entry.text.empty()) {
            // 1234 ms is written as "(1.234): ".
            std::fprintf(file_, "(%.3f): %s", static_cast<double>(entry.elapsedMs) * 0.001,
                         entry.text.c_str());
        }
    }
    queue_.clear();
    if (file_ != nullptr) {
        std::fflush(file_);
    }
}

void CDebugLog::run() {
    while (!stopRequested()) {
        // stopAndJoin signals the event, so stopping does not wait out the second.
        waitWake(1000);
        flush();
    }
    flush();
}

CDebugLog& theDebugLog() {
    static CDebugLog log;
    return log;
}

void startDebugLog() {
    CDebugLog& log = theDebugLog();
    log.open(std::getenv("VIDORIA_LOG"));
    // The thread does not run yet: the priority is stored and applied when it starts.
    log.setPriority(platform::ThreadPriority::BelowNormal);
    log.start("debug log");
    setLogSink(&log);
    logMessage("Vidoria startup.\n");
}
