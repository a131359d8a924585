#include "platform/time_zone.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

constexpr int64_t kHour = 3600;

// The C library keeps one zone for the whole process, set up by tzset: its setup and the
// conversions that read it are taken one thread at a time (POSIX does not promise that tzset
// may run beside them, and the command line's jobs parse headers side by side).
std::mutex& libraryZoneLock() {
    static std::mutex lock;
    return lock;
}

std::optional<int64_t> offsetFromLibrary(int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    std::lock_guard<std::mutex> guard(libraryZoneLock());
    if (localtime_r(&t, &local) == nullptr) {
        return std::nullopt;
    }
    return static_cast<int64_t>(local.tm_gmtoff);
}

// Offsets by UTC hour, for the zone named by TZ when they were taken. Each thread keeps its
// own, so no lock is needed. Asking costs no system call and no allocation: the C library's
// zone setup runs only when TZ has changed. With TZ unset, a change of the system's zone file
// is seen by a new process.
class OffsetCache {
public:
    std::optional<int64_t> offsetAt(int64_t unixSeconds) {
        followZone();
        const int64_t hour =
            unixSeconds >= 0 ? unixSeconds / kHour : -((-unixSeconds - 1) / kHour) - 1;
        Entry& entry = entries_[static_cast<size_t>(hour) % entries_.size()];
        if (entry.valid && entry.hour == hour && entry.generation == generation_) {
            return entry.offset;
        }
        const std::optional<int64_t> offset = offsetFromLibrary(unixSeconds);
        // An hour is kept only when its offset holds from its first to its last second: zones
        // whose changes fall inside an hour are asked again.
        if (offset && offsetFromLibrary(hour * kHour) == offset &&
            offsetFromLibrary(hour * kHour + kHour - 1) == offset) {
            entry = {true, hour, generation_, *offset};
        }
        return offset;
    }

private:
    struct Entry {
        bool valid = false;
        int64_t hour = 0;
        unsigned generation = 0;
        int64_t offset = 0;
    };

    // Starts a new generation of entries when TZ differs from the value they were taken for.
    void followZone() {
        const char* zone = std::getenv("TZ");
        const bool set = zone != nullptr;
        const size_t length = set ? std::strlen(zone) : 0;
        if (known_ && set == zoneSet_ && length < zone_.size() &&
            (!set || std::strcmp(zone, zone_.data()) == 0)) {
            return;
        }
        {
            std::lock_guard<std::mutex> guard(libraryZoneLock());
            tzset();
        }
        known_ = set ? length < zone_.size() : true;
        zoneSet_ = set;
        if (known_ && set) {
            std::memcpy(zone_.data(), zone, length + 1);
        }
        ++generation_;
    }

    std::array<Entry, 8> entries_{};
    std::array<char, 128> zone_{};
    bool zoneSet_ = false;
    bool known_ = false; // false: TZ too long to remember, so every call sets the zone up
    unsigned generation_ = 0;
};

OffsetCache& cache() {
    thread_local OffsetCache instance;
    return instance;
}

} // namespace

std::optional<int64_t> utcOffsetAt(int64_t unixSeconds) {
    return cache().offsetAt(unixSeconds);
}

int64_t currentUtcOffset() {
    return utcOffsetAt(static_cast<int64_t>(time(nullptr))).value_or(0);
}

int64_t standardUtcOffset() {
    std::lock_guard<std::mutex> guard(libraryZoneLock());
    tzset();
    // POSIX keeps the zone's standard offset as seconds west of UTC.
    return -static_cast<int64_t>(timezone);
}

std::string timeZoneName(int64_t unixSeconds) {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr && tz[0] != '\0') {
        return tz[0] == ':' ? std::string(tz + 1) : std::string(tz);
    }
    // The system's zone: the zone file /etc/localtime links to, below a zoneinfo folder.
    std::array<char, 512> link{};
    const ssize_t length = readlink("/etc/localtime", link.data(), link.size() - 1);
    if (length > 0) {
        const std::string target(link.data(), static_cast<size_t>(length));
        const size_t at = target.find("zoneinfo/");
        if (at != std::string::npos && at + 9 < target.size()) {
            return target.substr(at + 9);
        }
    }
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    // tm_zone points into the C library's zone, which the lock keeps from changing.
    std::lock_guard<std::mutex> guard(libraryZoneLock());
    if (localtime_r(&t, &local) != nullptr && local.tm_zone != nullptr && local.tm_zone[0]) {
        return local.tm_zone;
    }
    return "UTC";
}

} // namespace platform
