// The offsets of the zone named by TZ, which the platform caches by hour: a changed TZ must be
// seen at once, and a change of offset inside an hour must not be smeared over it.
#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Seconds since 1970 of a UTC calendar time (days from a fixed reference: 2026-01-01 is day
// 20454).
int64_t utc2026(int dayOfYear, int hour, int minute, int second) {
    return (20454 + dayOfYear - 1) * 86400LL + hour * 3600 + minute * 60 + second;
}

class TimeZone : public ::testing::Test {
protected:
    void TearDown() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST_F(TimeZone, ChangedZoneIsSeenAtOnce) {
    const int64_t summer = utc2026(190, 12, 0, 0); // 9 July
    struct Case {
        const char* zone;
        int64_t offset;
    };
    const Case cases[] = {
        {"Europe/Berlin", 7200}, {"UTC", 0}, {"America/New_York", -14400}, {"Europe/Berlin", 7200}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        EXPECT_EQ(platform::utcOffsetAt(summer), c.offset) << c.zone;
        EXPECT_EQ(platform::utcOffsetAt(summer + 60), c.offset) << c.zone; // from the cache
    }
}

TEST_F(TimeZone, OffsetChangesOnTheSecondOfTheTransition) {
    struct Case {
        const char* zone;
        int64_t transition; // first second of the new offset
        int64_t before;
        int64_t after;
    };
    const Case cases[] = {
        // Berlin moves to summer time at 01:00 UTC on 29 March.
        {"Europe/Berlin", utc2026(88, 1, 0, 0), 3600, 7200},
        // Lord Howe Island moves by half an hour at 15:30 UTC on 3 October.
        {"Australia/Lord_Howe", utc2026(276, 15, 30, 0), 37800, 39600},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        for (int64_t s = c.transition - 3600; s < c.transition + 3600; s += 900) {
            EXPECT_EQ(platform::utcOffsetAt(s), s < c.transition ? c.before : c.after)
                << c.zone << " " << s - c.transition;
        }
        EXPECT_EQ(platform::utcOffsetAt(c.transition - 1), c.before) << c.zone;
        EXPECT_EQ(platform::utcOffsetAt(c.transition), c.after) << c.zone;
    }
}

} // namespace
