/*
 * Reads the system clocks and scales their seconds and nanoseconds to one integer.
 */
#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace platform {

int64_t tickMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t utcFileTimeNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The epoch shift is added while still in seconds; each second is then 10,000,000 units.
    return (static_cast<int64_t>(ts.tv_sec) + kSecondsFrom1601To1970) * 10000000 + ts.tv_nsec / 100;
}

void sleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
