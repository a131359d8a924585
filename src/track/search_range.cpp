/*
 * Converts between local calendar fields and whole UTC seconds through TimeStamp, whose value
 * counts microseconds from 1601. Range ends and picked times both go through momentOfLocalTime, so
 * they are compared as plain integers whatever their summer or winter offsets.
 */
#include "track/search_range.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

} // namespace

std::optional<int64_t> momentOfLocalTime(const CalendarTime& local) {
    TimeStamp stamp;
    if (!stamp.setLocal(local.day, local.month, local.year, local.hour, local.minute, local.second,
                        0)) {
        return std::nullopt;
    }
    return stamp.value / kMicrosPerSecond - platform::kSecondsFrom1601To1970;
}

CalendarTime localTimeOfMoment(int64_t moment) {
    return TimeStamp((moment + platform::kSecondsFrom1601To1970) * kMicrosPerSecond).toLocal();
}

std::optional<SearchRange> SearchRange::between(const CalendarTime& first,
                                                const CalendarTime& last) {
    const std::optional<int64_t> a = momentOfLocalTime(first);
    const std::optional<int64_t> b = momentOfLocalTime(last);
    if (!a && !b) {
        return std::nullopt;
    }
    const int64_t from = a.value_or(*b);
    const int64_t to = b.value_or(*a);
    return SearchRange(std::min(from, to), std::max(from, to));
}

CombinedMoment combineDateTime(const SearchRange& range, const CalendarTime& date,
                               const CalendarTime& timeOfDay) {
    CalendarTime local = date;
    local.hour = timeOfDay.hour;
    local.minute = timeOfDay.minute;
    local.second = timeOfDay.second;
    const std::optional<int64_t> moment = momentOfLocalTime(local);
    if (!moment) {
        // The flag is set although nothing was clamped, because the pickers still show fields that
        // are no calendar time.
        return {range.minimum(), true};
    }
    // Both ends belong to the range: with 1000 to 2000, a pick of 2500 gives 2000 and true, a pick
    // of 2000 gives 2000 and false.
    const int64_t inside = std::clamp(*moment, range.minimum(), range.maximum());
    return {inside, inside != *moment};
}
