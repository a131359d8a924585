// The search range and the combination of picked date and time; the tests run in
// Europe/Berlin, so summer moments are UTC + 2 hours and winter ones UTC + 1 hour.
#include "track/search_range.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

CalendarTime local(int day, int month, int year, int hour, int minute, int second, int ms = 0) {
    CalendarTime t;
    t.day = day;
    t.month = month;
    t.year = year;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = ms;
    return t;
}

// Seconds since 1970 of a UTC date and time.
int64_t utc(int day, int month, int year, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

} // namespace

TEST(SearchRange, LocalTimesTakeTheOffsetOfTheirOwnDateBothWays) {
    EXPECT_EQ(momentOfLocalTime(local(15, 7, 2005, 12, 0, 0, 999)), utc(15, 7, 2005, 10, 0, 0));
    EXPECT_EQ(momentOfLocalTime(local(15, 1, 2005, 12, 0, 0)), utc(15, 1, 2005, 11, 0, 0));
    EXPECT_FALSE(momentOfLocalTime(local(0, 13, 2005, 12, 0, 0)));

    const CalendarTime back = localTimeOfMoment(utc(15, 7, 2005, 10, 0, 0));
    EXPECT_EQ(std::tie(back.day, back.month, back.year, back.hour, back.minute, back.second),
              std::make_tuple(15, 7, 2005, 12, 0, 0));
}

TEST(SearchRange, EndsInEitherOrderAndEndsThatAreNoCalendarTime) {
    const CalendarTime early = local(3, 4, 1999, 23, 59, 30, 500);
    const CalendarTime late = local(4, 4, 1999, 0, 0, 10);
    const CalendarTime broken = local(31, 2, 1999, 25, 0, 0);
    struct Case {
        CalendarTime first, last;
        int64_t minimum, maximum;
    };
    const int64_t a = *momentOfLocalTime(early);
    const int64_t b = *momentOfLocalTime(late);
    for (const Case& c : {Case{early, late, a, b}, Case{late, early, a, b},
                          Case{early, early, a, a}, Case{broken, late, b, b},
                          Case{early, broken, a, a}}) {
        const std::optional<SearchRange> range = SearchRange::between(c.first, c.last);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->minimum(), c.minimum);
        EXPECT_EQ(range->maximum(), c.maximum);
    }
    EXPECT_FALSE(SearchRange::between(broken, broken));
}

TEST(SearchRange, CombinationIsClampedIntoTheRange) {
    // 15.07.2005 12:00:00 to 17.07.2005 08:30:00.
    const SearchRange range =
        *SearchRange::between(local(15, 7, 2005, 12, 0, 0), local(17, 7, 2005, 8, 30, 0));
    struct Case {
        CalendarTime date, time;
        int64_t moment;
        bool clamped;
    };
    for (const Case& c : {
             Case{local(15, 7, 2005, 0, 0, 0), local(1, 1, 2000, 13, 5, 6),
                  utc(15, 7, 2005, 11, 5, 6), false},
             // A later date with a time of day before the first picture's is inside.
             Case{local(16, 7, 2005, 0, 0, 0), local(1, 1, 2000, 7, 0, 0),
                  utc(16, 7, 2005, 5, 0, 0), false},
             Case{local(15, 7, 2005, 0, 0, 0), local(1, 1, 2000, 11, 59, 59), range.minimum(),
                  true},
             Case{local(17, 7, 2005, 0, 0, 0), local(1, 1, 2000, 8, 30, 1), range.maximum(),
                  true},
             Case{local(17, 7, 2005, 0, 0, 0), local(1, 1, 2000, 8, 30, 0), range.maximum(),
                  false},
             Case{local(1, 1, 2030, 0, 0, 0), local(1, 1, 2000, 0, 0, 0), range.maximum(), true},
             Case{local(30, 2, 2005, 0, 0, 0), local(1, 1, 2000, 12, 0, 0), range.minimum(),
                  true},
         }) {
        const CombinedMoment combined = combineDateTime(range, c.date, c.time);
        EXPECT_EQ(combined.moment, c.moment) << c.date.day << " " << c.time.hour;
        EXPECT_EQ(combined.clamped, c.clamped) << c.date.day << " " << c.time.hour;
    }
}
