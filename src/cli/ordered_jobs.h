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
// destroyed). With one worker the steps run on the calling thread, each right before its take.
// With more, each worker runs on a thread of its own and takes up `chunk` consecutive indices
// at a time; at most `ahead` results (rounded up to whole chunks) wait to be taken. A worker
// is whatever state a step needs for itself (a reader of the track).
template <typename Worker, typename Result, typename Step, typename Take>
void runOrdered(std::vector<std::unique_ptr<Worker>>& workers, size_t count, size_t chunk,
                size_t ahead, Step step, Take take) {
    if (workers.size() <= 1) {
        for (size_t i = 0; i < count; ++i) {
            Result result = step(*workers.front(), i);
            if (!take(i, result)) {
                return;
            }
        }
        return;
    }
    chunk = std::max<size_t>(chunk, 1);
    ahead = (std::max(ahead, workers.size() * chunk) + chunk - 1) / chunk * chunk;
    std::mutex mutex;
    std::condition_variable ready; // a result arrived (the calling thread waits)
    std::condition_variable room;  // results were taken (the workers wait)
    std::vector<std::optional<Result>> ring(ahead);
    size_t next = 0;  // the first index no worker has taken up
    size_t taken = 0; // indices handed to take
    bool stop = false;
    const auto work = [&](Worker& worker) {
        std::vector<Result> results;
        results.reserve(chunk);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return stop || next >= count || next + chunk <= taken + ahead; });
            if (stop || next >= count) {
                return;
            }
            const size_t first = next;
            const size_t end = std::min(count, first + chunk);
            next = end;
            lock.unlock();
            results.clear();
            for (size_t i = first; i < end; ++i) {
                results.push_back(step(worker, i));
            }
            lock.lock();
            for (size_t i = first; i < end; ++i) {
                ring[i % ahead].emplace(std::move(results[i - first]));
            }
            ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers.size());
    for (const std::unique_ptr<Worker>& worker : workers) {
        threads.emplace_back(work, std::ref(*worker));
    }
    std::vector<Result> arrived;
    bool going = true;
    for (size_t i = 0; i < count && going;) {
        arrived.clear();
        {
            // Everything that has arrived in order, in one go.
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return ring[i % ahead].has_value(); });
            for (size_t j = i; j < count && ring[j % ahead].has_value(); ++j) {
                arrived.push_back(std::move(*ring[j % ahead]));
                ring[j % ahead].reset();
            }
            taken = i + arrived.size();
        }
        room.notify_all();
        for (Result& result : arrived) {
            going = going && take(i, result);
            ++i;
        }
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        stop = true;
    }
    room.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace cli
