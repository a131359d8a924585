/*
 * Runs numbered items on worker threads and hands the results to the calling thread in item order.
 * Workers claim the next number under one lock, produce without it and mark their slot ready; the
 * caller waits for each slot in turn, takes it and so lets the window move on. One condition
 * variable wakes both sides.
 */
#include "video/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace video {

bool runOrdered(const OrderedWork& work) {
    const int window = std::max(work.window, 1);
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> ready(static_cast<size_t>(window), 0);
    int64_t next = 0;  // the next item a worker claims
    int64_t taken = 0; // items taken so far
    bool stopped = false;

    auto worker = [&](int index) {
        for (;;) {
            std::unique_lock<std::mutex> guard(lock);
            // With a window of 4, items 0 and 4 share slot 0: item 4 is claimed once taken is 1,
            // after item 0 has left the slot.
            changed.wait(guard,
                         [&] { return stopped || next >= work.items || next < taken + window; });
            if (stopped || next >= work.items) {
                return;
            }
            const int64_t item = next++;
            guard.unlock();
            const int slot = static_cast<int>(item % window);
            work.produce(index, item, slot);
            guard.lock();
            ready[static_cast<size_t>(slot)] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const int count =
        static_cast<int>(std::clamp<int64_t>(work.items, 0, std::max(work.workers, 1)));
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(worker, i);
    }
    bool complete = true;
    for (int64_t item = 0; item < work.items; ++item) {
        const auto slot = static_cast<size_t>(item % window);
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return ready[slot] != 0; });
        }
        // Runs without the lock, so workers go on producing meanwhile.
        const bool goOn = work.take(item, static_cast<int>(slot));
        std::lock_guard<std::mutex> guard(lock);
        ready[slot] = 0;
        ++taken;
        if (!goOn) {
            stopped = true;
            complete = false;
        }
        changed.notify_all();
        if (!goOn) {
            break;
        }
    }
    // Joined before returning, since the workers use this function's locals by reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return complete;
}

} // namespace video
