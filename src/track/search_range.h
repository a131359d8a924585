// The period that a track covers for the date and time search, and the combination of a picked
// date and a picked time of day into a moment inside it. Moments are whole seconds since
// 1970-01-01 00:00:00 UTC; dates and times are local, each converted with the rules of the time
// zone for its own date, so a summer moment keeps its summer offset in winter.
#pragma once

#include "base/time_stamp.h"

#include <cstdint>
#include <optional>

// The moment of a local date and time, milliseconds ignored; nothing for fields that the
// calendar cannot hold (month 13, day 0, ...).
std::optional<int64_t> momentOfLocalTime(const CalendarTime& local);

// The local date and time of a moment (milliseconds 0).
CalendarTime localTimeOfMoment(int64_t moment);

class SearchRange {
public:
    // The range between the local times of a track's first and last pictures. When the
    // recorder's clock was set back the first picture can be later than the last one: the
    // earlier of the two is the minimum either way, so every recorded moment stays reachable.
    // An end whose fields are no calendar time takes the other end's moment; nothing when
    // neither end is one.
    static std::optional<SearchRange> between(const CalendarTime& first, const CalendarTime& last);

    int64_t minimum() const { return minimum_; }
    int64_t maximum() const { return maximum_; }

private:
    SearchRange(int64_t minimum, int64_t maximum) : minimum_(minimum), maximum_(maximum) {}

    int64_t minimum_;
    int64_t maximum_;
};

struct CombinedMoment {
    int64_t moment = 0;
    // The combination lay outside the range and was moved to its nearer end: the pickers must
    // be set to the moment.
    bool clamped = false;
};

// The moment of the year, month and day of date with the hour, minute and second of
// timeOfDay, moved into the range. A combination that is no calendar time becomes the minimum.
CombinedMoment combineDateTime(const SearchRange& range, const CalendarTime& date,
                               const CalendarTime& timeOfDay);
