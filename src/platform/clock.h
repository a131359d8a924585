// Clocks: a monotonic millisecond tick and the current UTC time as a file-time count.
#pragma once

#include <cstdint>

namespace platform {

// Seconds from the file-time epoch, 1601-01-01 00:00:00 UTC, to the Unix epoch.
inline constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// Milliseconds of a monotonic clock; only differences are meaningful.
int64_t tickMs();

// The current UTC time as 100-nanosecond units since 1601-01-01 00:00:00 UTC.
int64_t utcFileTimeNow();

void sleepMs(int milliseconds);

} // namespace platform
