// The index of the open track, built once per open on a thread of its own, with a reader of
// its own so that playback never waits for it. It comes in two steps: as soon as the headers
// are read (enough to draw every picture in time), then again as the data checksums come in,
// a few times a second, until every picture is checked. Starting another track's index, or
// destroying the job, cancels an index still being built.
#pragma once

#include "evidence/anomalies.h"
#include "evidence/track_index.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The index as far as it got: every header, the checksums of the entries marked checked.
struct IndexSnapshot {
    std::string path;
    TrackIndex index;
    std::vector<Anomaly> anomalies; // all of them once complete; before, those of the headers
    bool complete = false;          // every checksum is in
};

class TrackIndexJob {
public:
    enum class State { Idle, Running, Ready, Failed };

    struct Status {
        State state = State::Idle;
        std::string path;
        uint64_t generation = 0; // counts the starts; a new one means a new snapshot series
        int64_t done = 0;        // work of both passes
        int64_t total = 0;
        std::string error; // when Failed (UTF-8)
    };

    // How often at most a snapshot with more checksums is published during the second pass;
    // on a big track less often, so that copying the index costs at most a twentieth of the
    // time.
    static constexpr std::chrono::milliseconds kPublishEvery{250};
    static constexpr int kPublishCostShare = 20;

    TrackIndexJob() = default;
    ~TrackIndexJob();
    TrackIndexJob(const TrackIndexJob&) = delete;
    TrackIndexJob& operator=(const TrackIndexJob&) = delete;

    // Starts indexing every recorded position of the file (cancelling a job still running).
    void start(const std::string& path);
    // Cancels a running job and forgets its index.
    void reset();
    Status status() const;
    // The latest snapshot, or null before the headers are read.
    std::shared_ptr<const IndexSnapshot> snapshot() const;

private:
    void stopWorker();
    void run(const std::string& path);
    void publish(std::shared_ptr<const IndexSnapshot> snapshot);

    mutable std::mutex mutex_;
    Status status_;
    std::shared_ptr<const IndexSnapshot> snapshot_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
