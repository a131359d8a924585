// The SHA-256 of a track, computed once per open on a thread of its own so that the window
// never waits for it. Whoever needs the hash asks for it: ready, still running (with the
// bytes hashed so far), or failed. Starting another track's hash, or destroying the job,
// cancels a hash still running.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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
    void stopWorker();

    mutable std::mutex mutex_;
    Status status_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
