// The search range and the combination of picked date and time; the tests run in
// Europe/Berlin, so summer moments are UTC + 2 hours and winter ones UTC + 1 hour.
#include "track/search_range.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Seconds since 1970 of a UTC date and time.
int64_t utc(int year, int month, int day, int hour, int minute, int second) {
    // Computes the expected values by plain arithmetic, without the time zone, so they do not rest
    // on the conversion under test.
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

} // namespace

TEST(SearchRange, LocalTimesTakeTheOffsetOfTheirOwnDateBothWays) {
    // The 999 milliseconds are dropped, not rounded up: the result is exactly 10:00:00 UTC.
    EXPECT_EQ(momentOfLocalTime(CalendarTime{2005, 7, 15, 12, 0, 0, 999}),
              utc(2005, 7, 15, 10, 0, 0));
    EXPECT_EQ(momentOfLocalTime(CalendarTime{2005, 1, 15, 12, 0, 0}), utc(2005, 1, 15, 11, 0, 0));
    // Neither month 13 nor day 0 exists, so there is no moment to return.
    EXPECT_FALSE(momentOfLocalTime(CalendarTime{2005, 13, 0, 12, 0, 0}));

    const CalendarTime back = localTimeOfMoment(utc(2005, 7, 15, 10, 0, 0));
    EXPECT_EQ(std::tie(back.day, back.month, back.year, back.hour, back.minute, back.second),
              std::make_tuple(15, 7, 2005, 12, 0, 0));
}

TEST(SearchRange, EndsInEitherOrderAndEndsThatAreNoCalendarTime) {
    // The two ends lie 40 seconds apart across midnight, so ordering them by time of day alone
    // would get them wrong.
    const CalendarTime early = CalendarTime{1999, 4, 3, 23, 59, 30, 500};
    const CalendarTime late = CalendarTime{1999, 4, 4, 0, 0, 10};
    const CalendarTime broken = CalendarTime{1999, 2, 31, 25, 0, 0};
    struct Case {
        CalendarTime first, last;
        int64_t minimum, maximum;
    };
    // Dereferenced without a check, which holds because both times are valid calendar times.
    const int64_t a = *momentOfLocalTime(early);
    const int64_t b = *momentOfLocalTime(late);
    // Ends given in reverse are put in order. When one end is no calendar time, the other serves
    // as both minimum and maximum, so the range shrinks to a single moment.
    for (const Case& c :
         {Case{early, late, a, b}, Case{late, early, a, b}, Case{early, early, a, a},
          Case{broken, late, b, b}, Case{early, broken, a, a}}) {
        const std::optional<SearchRange> range = SearchRange::between(c.first, c.last);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->minimum(), c.minimum);
        EXPECT_EQ(range->maximum(), c.maximum);
    }
    // With neither end usable there is nothing to build a range from.
    EXPECT_FALSE(SearchRange::between(broken, broken));
}

TEST(SearchRange, CombinationIsClampedIntoTheRange) {
    // 15.07.2005 12:00:00 to 17.07.2005 08:30:00.
    const SearchRange range = *SearchRange::between(CalendarTime{2005, 7, 15, 12, 0, 0},
                                                    CalendarTime{2005, 7, 17, 8, 30, 0});
    struct Case {
        CalendarTime date, time;
        int64_t moment;
        bool clamped;
    };
    // The day comes from the first value and the time of day from the second, whose own date of
    // 1.1.2000 is ignored: 15.07.2005 with 13:05:06 is 11:05:06 UTC. The flag tells a moved moment
    // from one that merely equals an end: 08:30:01 on the last day is set back to 08:30:00 and
    // flagged, while 08:30:00 is not. A date that does not exist, such as 30 February, yields the
    // minimum and is flagged.
    for (const Case& c : {
             Case{CalendarTime{2005, 7, 15, 0, 0, 0}, CalendarTime{2000, 1, 1, 13, 5, 6},
                  utc(2005, 7, 15, 11, 5, 6), false},
             // A later date with a time of day before the first picture's is inside.
             Case{CalendarTime{2005, 7, 16, 0, 0, 0}, CalendarTime{2000, 1, 1, 7, 0, 0},
                  utc(2005, 7, 16, 5, 0, 0), false},
             Case{CalendarTime{2005, 7, 15, 0, 0, 0}, CalendarTime{2000, 1, 1, 11, 59, 59},
                  range.minimum(), true},
             Case{CalendarTime{2005, 7, 17, 0, 0, 0}, CalendarTime{2000, 1, 1, 8, 30, 1},
                  range.maximum(), true},
             Case{CalendarTime{2005, 7, 17, 0, 0, 0}, CalendarTime{2000, 1, 1, 8, 30, 0},
                  range.maximum(), false},
             Case{CalendarTime{2030, 1, 1, 0, 0, 0}, CalendarTime{2000, 1, 1, 0, 0, 0},
                  range.maximum(), true},
             Case{CalendarTime{2005, 2, 30, 0, 0, 0}, CalendarTime{2000, 1, 1, 12, 0, 0},
                  range.minimum(), true},
         }) {
        // The range is in UTC seconds, so the picked local values have to be converted before they
        // are compared with it.
        const CombinedMoment combined = combineDateTime(range, c.date, c.time);
        EXPECT_EQ(combined.moment, c.moment) << c.date.day << " " << c.time.hour;
        EXPECT_EQ(combined.clamped, c.clamped) << c.date.day << " " << c.time.hour;
    }
}
