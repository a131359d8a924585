// The debug log: messages from any thread are queued with the time since the log was opened
// and written by a background thread once a second, as "(%.3f): %s". Opened without a file
// (the normal case) it keeps nothing.
#pragma once

#include "base/log.h"
#include "runtime/worker_thread.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CDebugLog final : public CWorkerThread, public LogSink {
public:
    CDebugLog() = default;
    ~CDebugLog() override;

    // Closes any open file and restarts the clock; with a name, opens that file for writing,
    // truncating it. Returns whether the file opened (true without a name).
    bool open(const char* fileName);
    // Writes what is queued and closes the file.
    void close();
    // Writes the queued messages to the file.
    void flush();

    // Queues one message when a file is open (LogSink).
    void write(std::string_view text) override;

protected:
    void run() override;

private:
    struct Entry {
        std::string text;
        int64_t elapsedMs;
    };

    std::vector<Entry> queue_;
    std::FILE* file_ = nullptr;
    int64_t startMs_ = 0;
};

// The process's debug log. startDebugLog opens it on the file named by the environment
// variable VIDORIA_LOG (none: a log that keeps nothing), starts its thread below normal
// priority, routes logMessage to it and writes the start-up line.
CDebugLog& theDebugLog();
void startDebugLog();
