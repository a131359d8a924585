// The SHA-256 of a track, computed once per open on a thread of its own so that the window
// never waits for it. Whoever needs the hash asks for it: ready, still running (with the
// bytes hashed so far), or failed. Starting another track's hash, or resetting, cancels a hash
// still running without waiting for it (a read from a slow disk may take a while to return);
// the destructor waits for every hashing thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TrackHashJob {
public:
    enum class State { Idle, Running, Ready, Failed };

    struct Status {
        State state = State::Idle;
        std::string path;
        std::string sha256; // when Ready
        uint64_t done = 0;
        uint64_t total = 0;
    };

    TrackHashJob() = default;
    ~TrackHashJob();
    TrackHashJob(const TrackHashJob&) = delete;
    TrackHashJob& operator=(const TrackHashJob&) = delete;

    // Starts hashing the file (cancelling a hash still running).
    void start(const std::string& path);
    // Cancels a running hash and forgets the result.
    void reset();
    Status status() const;

private:
    // One hash: its status and its cancel flag, shared with its thread.
    struct Run {
        std::mutex mutex;
        Status status;
        std::atomic<bool> cancel{false};
    };

    // Cancels the current run and keeps its thread for the destructor; joins the threads of
    // runs that have ended.
    void retireCurrent();

    mutable std::mutex mutex_;
    std::shared_ptr<Run> current_;
    std::thread worker_;
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> retired_;
};
