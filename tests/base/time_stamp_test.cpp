/*
 * Checks TimeStamp in both directions, from calendar fields to a count and back. The raw value
 * counts microseconds from the start of 1601 UTC, and toMs() gives the same span in whole
 * milliseconds, not a span from 1970. Tests that depend on daylight saving use a fixture that
 * fixes the zone; the others use UTC or results that do not depend on the zone.
 */
#include "base/time_stamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// CTest runs these with TZ=Europe/Berlin; set it here too when run by hand.
class TimeStampBerlin : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library take over the TZ just set; localtime_r() is not required to reread
        // it by itself.
        tzset();
    }
};

// Supplies expected values for other tests: the final true makes setLocal() read the fields as
// UTC. The year comes first here but third in setLocal().
int64_t utcMs(int year, int month, int day, int hour, int minute) {
    TimeStamp t;
    EXPECT_TRUE(t.setLocal(day, month, year, hour, minute, 0, 0, true));
    return t.toMs();
}

TEST(TimeStamp, MillisecondsAndTruncation) {
    TimeStamp t;
    t.setMs(1000);
    EXPECT_EQ(t.toMs(), 1000);
    // The constructor takes microseconds, and the division cuts toward zero: -1500 gives -1, not
    // -2.
    EXPECT_EQ(TimeStamp(-1500).toMs(), -1);
    EXPECT_EQ(TimeStamp(1999).toMs(), 1);
}

TEST(TimeStamp, NowIsAfter2020) {
    TimeStamp t;
    t.setNow();
    EXPECT_GT(t.toMs(), utcMs(2020, 1, 1, 0, 0));
    EXPECT_NEAR(static_cast<double>(TimeStamp::nowMs()), static_cast<double>(t.toMs()), 5000.0);
}

TEST(TimeStamp, UtcFlagIgnoresTheZone) {
    TimeStamp t;
    ASSERT_TRUE(t.setLocal(1, 1, 1601, 0, 0, 0, 0, true));
    EXPECT_EQ(t.value, 0);
    ASSERT_TRUE(t.setLocal(1, 1, 1970, 0, 0, 1, 250, true));
    // From 1601 to 1970 there are 134774 days, or 11644473600 seconds; one second and 250 ms come
    // on top.
    EXPECT_EQ(t.value, 11644473601LL * 1000000 + 250000);
}

TEST_F(TimeStampBerlin, LocalTimesTakeTheOffsetOfTheirOwnDate) {
    TimeStamp summer;
    ASSERT_TRUE(summer.setLocal(15, 7, 2005, 12, 0, 0, 0));
    // Berlin is two hours ahead of UTC in July and one in January, so noon is 10:00 and 11:00 UTC.
    EXPECT_EQ(summer.toMs(), utcMs(2005, 7, 15, 10, 0));
    TimeStamp winter;
    ASSERT_TRUE(winter.setLocal(15, 1, 2005, 12, 0, 0, 0));
    EXPECT_EQ(winter.toMs(), utcMs(2005, 1, 15, 11, 0));
}

TEST_F(TimeStampBerlin, RoundTripsAwayFromDaylightSavingChanges) {
    struct Case {
        int day, month, year, hour, minute, second, ms;
    };
    // None of these times falls into an hour that a clock change skips or repeats, where local
    // fields do not name exactly one instant.
    for (const Case& c : {Case{15, 7, 2005, 12, 0, 0, 0}, Case{15, 1, 2005, 23, 59, 59, 999},
                          Case{29, 2, 2004, 0, 0, 0, 1}, Case{1, 1, 1772, 6, 30, 15, 500},
                          Case{31, 12, 2099, 18, 45, 1, 42}}) {
        TimeStamp t;
        ASSERT_TRUE(t.setLocal(c.day, c.month, c.year, c.hour, c.minute, c.second, c.ms));
        const CalendarTime back = t.toLocal();
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.hour, c.hour);
        EXPECT_EQ(back.minute, c.minute);
        EXPECT_EQ(back.second, c.second);
        EXPECT_EQ(back.millisecond, c.ms);
        EXPECT_EQ(t.hour(), c.hour);
    }
}

TEST(TimeStamp, CalendarFieldsOutOfRangeAreRejected) {
    struct Case {
        int day, month, year, hour, minute, second, ms;
    };
    // Wrong in turn are the month, the day, the millisecond, 29 February in a common year, a year
    // before 1601, and the hour.
    for (const Case& c : {Case{1, 13, 2005, 0, 0, 0, 0}, Case{0, 1, 2005, 0, 0, 0, 0},
                          Case{1, 1, 2005, 0, 0, 0, 1000}, Case{29, 2, 2005, 0, 0, 0, 0},
                          Case{1, 1, 1600, 0, 0, 0, 0}, Case{1, 1, 2005, 24, 0, 0, 0}}) {
        TimeStamp t;
        EXPECT_FALSE(t.setLocal(c.day, c.month, c.year, c.hour, c.minute, c.second, c.ms));
        EXPECT_EQ(t.value, 0);
    }
}

TEST(TimeStamp, DisplayForms) {
    EXPECT_EQ(formatDate(5, 7, 2005), "05.07.2005");
    EXPECT_EQ(formatTime(9, 3, 7), "09:03:07");
    EXPECT_EQ(formatMilliseconds(42), ".042");
    EXPECT_STREQ(kNoDateText, "--.--.--");
    EXPECT_STREQ(kNoTimeText, "--:--:--");
}

TEST(TimeStamp, CivilDaysRoundTrip) {
    // Day 0 is 1970-01-01, so -134774 is 1601-01-01 and 2932896 is 9999-12-31.
    for (int64_t days : {-200000LL, -134774LL, -1LL, 0LL, 12345LL, 2932896LL}) {
        int64_t year = 0;
        int month = 0;
        int day = 0;
        civilFromDays(days, year, month, day);
        EXPECT_EQ(daysFromCivil(year, month, day), days);
    }
    EXPECT_EQ(daysFromCivil(1601, 1, 1), -134774);
}

} // namespace
