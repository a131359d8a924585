#include "evidence/track_hash_job.h"

#include "base/sha256.h"

TrackHashJob::~TrackHashJob() {
    stopWorker();
}

void TrackHashJob::stopWorker() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    cancel_ = false;
}

void TrackHashJob::reset() {
    stopWorker();
    std::lock_guard<std::mutex> guard(mutex_);
    status_ = Status();
}

void TrackHashJob::start(const std::string& path) {
    stopWorker();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        status_ = Status();
        status_.state = State::Running;
        status_.path = path;
    }
    worker_ = std::thread([this, path] {
        const std::optional<std::string> hash =
            sha256OfFile(path, [this](uint64_t done, uint64_t total) {
                std::lock_guard<std::mutex> guard(mutex_);
                status_.done = done;
                status_.total = total;
                return !cancel_.load();
            });
        std::lock_guard<std::mutex> guard(mutex_);
        status_.state = hash ? State::Ready : State::Failed;
        status_.sha256 = hash.value_or("");
    });
}

TrackHashJob::Status TrackHashJob::status() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return status_;
}
