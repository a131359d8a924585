/*
 * Hashes a file on a worker thread that shares one Run with the job: the worker writes progress
 * and result there, and status() copies them out. Each start gets a fresh Run, so a cancelled
 * thread still finishing its read can only write to its own Run and not to the status of its
 * successor. The worker takes the Run's mutex but not mutex_, which is why the job may join
 * threads while holding mutex_.
 */
#include "evidence/track_hash_job.h"

#include "base/sha256.h"

#include <algorithm>

namespace {

bool ended(const TrackHashJob::Status& status) {
    return status.state != TrackHashJob::State::Running;
}

} // namespace

TrackHashJob::~TrackHashJob() {
    std::lock_guard<std::mutex> guard(mutex_);
    retireCurrent();
    for (auto& [run, thread] : retired_) {
        thread.join();
    }
}

void TrackHashJob::retireCurrent() {
    if (current_) {
        current_->cancel = true;
        // The moves leave current_ null, so status() reports Idle after a reset, and worker_
        // empty, since assigning a new thread over a joinable one would terminate the program.
        retired_.emplace_back(std::move(current_), std::move(worker_));
    }
    // Threads whose hash has ended return at once.
    const auto done = std::stable_partition(retired_.begin(), retired_.end(), [](auto& entry) {
        std::lock_guard<std::mutex> guard(entry.first->mutex);
        return !ended(entry.first->status);
    });
    for (auto it = done; it != retired_.end(); ++it) {
        it->second.join();
    }
    retired_.erase(done, retired_.end());
}

void TrackHashJob::reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    retireCurrent();
}

void TrackHashJob::start(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    retireCurrent();
    auto run = std::make_shared<Run>();
    run->status.state = State::Running;
    run->status.path = path;
    current_ = run;
    worker_ = std::thread([run, path] {
        const std::optional<std::string> hash =
            sha256OfFile(path, [&run](uint64_t done, uint64_t total) {
                std::lock_guard<std::mutex> runGuard(run->mutex);
                run->status.done = done;
                run->status.total = total;
                return !run->cancel.load();
            });
        std::lock_guard<std::mutex> runGuard(run->mutex);
        run->status.state = hash ? State::Ready : State::Failed;
        run->status.sha256 = hash.value_or("");
    });
}

TrackHashJob::Status TrackHashJob::status() const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!current_) {
        return Status();
    }
    std::lock_guard<std::mutex> runGuard(current_->mutex);
    return current_->status;
}
