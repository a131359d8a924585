#include "platform/time_zone.h"

#include <ctime>

namespace platform {

std::optional<int64_t> utcOffsetAt(int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return std::nullopt;
    }
    return static_cast<int64_t>(local.tm_gmtoff);
}

int64_t currentUtcOffset() {
    return utcOffsetAt(static_cast<int64_t>(time(nullptr))).value_or(0);
}

int64_t standardUtcOffset() {
    tzset();
    // POSIX keeps the zone's standard offset as seconds west of UTC.
    return -static_cast<int64_t>(timezone);
}

} // namespace platform
