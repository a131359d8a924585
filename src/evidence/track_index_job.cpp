/*
 * Builds a track's index on a worker thread and hands it out as constant snapshots behind shared
 * pointers, so a caller may keep one after a later start or reset has dropped it here.
 * stopWorker() comes before each new run, which leaves at most one worker alive. mutex_ guards the
 * status and the snapshot pointer; worker_ has no lock, so start, reset and destruction must not
 * overlap.
 */
#include "evidence/track_index_job.h"

#include "platform/code_page.h"
#include "track/local_track_access.h"

#include <algorithm>

namespace {

// Keeps the reader's failure text instead of showing a message box from the worker.
class KeptFailure final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view message) override {
        text = platform::ansiToUtf8(message);
    }
    std::string text;
};

} // namespace

TrackIndexJob::~TrackIndexJob() {
    stopWorker();
}

// Must run without mutex_ held: the worker takes it to report progress, and joining under the lock
// would hang both threads. The flag is lowered again after the join, or the next run would cancel
// itself at its first progress call.
void TrackIndexJob::stopWorker() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    cancel_ = false;
}

void TrackIndexJob::reset() {
    stopWorker();
    std::lock_guard<std::mutex> guard(mutex_);
    // The generation survives a reset, so the next start gets a number not used before.
    const uint64_t generation = status_.generation;
    status_ = Status();
    status_.generation = generation;
    snapshot_.reset();
}

void TrackIndexJob::start(const std::string& path) {
    stopWorker();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const uint64_t generation = status_.generation + 1;
        status_ = Status();
        status_.state = State::Running;
        status_.path = path;
        status_.generation = generation;
        snapshot_.reset();
    }
    worker_ = std::thread([this, path] { run(path); });
}

void TrackIndexJob::publish(std::shared_ptr<const IndexSnapshot> snapshot) {
    std::lock_guard<std::mutex> guard(mutex_);
    snapshot_ = std::move(snapshot);
}

void TrackIndexJob::run(const std::string& path) {
    KeptFailure failure;
    CLocalTrackAccessOrlo reader(&failure);
    reader.setSalvage(true);
    if (!reader.open(path)) {
        std::lock_guard<std::mutex> guard(mutex_);
        status_.state = State::Failed;
        status_.error =
            failure.text.empty() ? platform::ansiToUtf8(reader.messageText()) : failure.text;
        return;
    }
    IndexRange range;
    range.to = 0x7FFFFFFF;
    TrackIndex index;
    std::vector<Anomaly> headerAnomalies;
    bool headersRead = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextPublish;
    // Publishes a copy of the index as it stands and chooses when the next may follow.
    auto publishCopy = [&] {
        const Clock::time_point start = Clock::now();
        publish(
            std::make_shared<IndexSnapshot>(IndexSnapshot{path, index, headerAnomalies, false}));
        const Clock::time_point end = Clock::now();
        // A copy that took 5 ms gives 100 ms, so the 250 ms minimum holds; one that took 40 ms
        // puts the next off by 800 ms.
        nextPublish =
            end + std::max<Clock::duration>(kPublishEvery, (end - start) * kPublishCostShare);
    };
    const bool built = index.build(
        reader, range,
        [&](int64_t done, int64_t total) {
            {
                // Released before publishCopy(), which locks the same non-recursive mutex.
                std::lock_guard<std::mutex> guard(mutex_);
                status_.done = done;
                status_.total = total;
            }
            if (headersRead && Clock::now() >= nextPublish) {
                publishCopy();
            }
            return !cancel_.load();
        },
        [&] {
            headerAnomalies = findAnomalies(index);
            headersRead = true;
            publishCopy();
        });
    if (!built) {
        std::lock_guard<std::mutex> guard(mutex_);
        status_.state = State::Idle;
        snapshot_.reset();
        return;
    }
    // Must come before the index is moved into the snapshot.
    std::vector<Anomaly> anomalies = findAnomalies(index);
    publish(std::make_shared<IndexSnapshot>(
        IndexSnapshot{path, std::move(index), std::move(anomalies), true}));
    // Ready is set only after the complete snapshot is in place, so a caller that sees Ready finds
    // it there.
    std::lock_guard<std::mutex> guard(mutex_);
    status_.state = State::Ready;
}

TrackIndexJob::Status TrackIndexJob::status() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return status_;
}

std::shared_ptr<const IndexSnapshot> TrackIndexJob::snapshot() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return snapshot_;
}
