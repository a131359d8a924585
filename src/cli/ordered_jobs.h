// Work on many positions spread over several threads, with results taken in the order of the
// positions, so that what a command prints, writes and leaves behind is what one job would.
#pragma once

#include "cli/command_line.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cli {

inline constexpr int64_t kMaxJobs = 64;

// The --jobs option: the available cores unless given (1 to kMaxJobs); false after printing a
// usage error.
bool takeJobs(const CommandLine& line, int64_t& jobs);

// The jobs worth starting for count positions when a job should have at least `share` of
// them to be worth opening the track for itself.
inline size_t jobsFor(int64_t jobs, size_t count, size_t share) {
    return std::clamp<size_t>(count / share, 1, static_cast<size_t>(std::max<int64_t>(jobs, 1)));
}

// Runs step(worker, i) for i = 0 .. count - 1 and hands each result to take(i, result) on the
// calling thread in the order of i; take returns false to stop (results made ahead are then
// destroyed). With one worker the steps run on the calling thread, each right before its take;
// with more, each worker runs on a thread of its own and at most `ahead` results wait to be
// taken. A worker is whatever state a step needs for itself (a reader of the track).
template <typename Worker, typename Result, typename Step, typename Take>
void runOrdered(std::vector<std::unique_ptr<Worker>>& workers, size_t count, size_t ahead,
                Step step, Take take) {
    if (workers.size() <= 1) {
        for (size_t i = 0; i < count; ++i) {
            Result result = step(*workers.front(), i);
            if (!take(i, result)) {
                return;
            }
        }
        return;
    }
    ahead = std::max<size_t>(ahead, workers.size());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> ring(ahead);
    size_t next = 0;  // the next index a worker takes up
    size_t taken = 0; // indices handed to take
    bool stop = false;
    const auto work = [&](Worker& worker) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= count || next < taken + ahead; });
            if (stop || next >= count) {
                return;
            }
            const size_t i = next++;
            lock.unlock();
            Result result = step(worker, i);
            lock.lock();
            ring[i % ahead].emplace(std::move(result));
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers.size());
    for (const std::unique_ptr<Worker>& worker : workers) {
        threads.emplace_back(work, std::ref(*worker));
    }
    for (size_t i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return ring[i % ahead].has_value(); });
            result.swap(ring[i % ahead]);
            taken = i + 1;
        }
        changed.notify_all();
        if (!take(i, *result)) {
            break;
        }
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        stop = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace cli
