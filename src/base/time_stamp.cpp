/*
 * Converts between calendar fields and a count of microseconds since 1601. Both directions pass
 * through whole days and seconds since 1970, using daysFromCivil and civilFromDays for the date
 * and offsetAt for the zone, and move to or from the 1601 epoch at the edge. The formatting
 * functions at the end are independent of this and only turn given numbers into text.
 */
#include "base/time_stamp.h"

#include "platform/clock.h"
#include "platform/time_zone.h"

#include <cstdio>

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

// Rounds down where plain division rounds towards zero, so that moments before an epoch fall in
// the right day or second: -1 / 86400 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; setLocal tests the month before it calls
// this.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t offsetAt(int64_t unixSeconds) {
    // Without per-date rules, the zone's offset without daylight saving time serves both
    // directions alike, so that a conversion and its inverse agree.
    if (const auto offset = platform::utcOffsetAt(unixSeconds)) {
        return *offset;
    }
    return platform::standardUtcOffset();
}

} // namespace

int64_t daysFromCivil(int64_t year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end of the year: January 1970
    // belongs to year 1969.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year era has 146097 days. For 1970-01-01, era 4 and day 135080 of it make 719468, so
    // the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out the leap days before the division by 365. On the last day of an
    // era, 146096 - 100 + 4 - 1 = 145999 gives year 399; without the final term it would be 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Index 0 is March, so 10 is January and belongs to the next civil year.
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void TimeStamp::setNow() {
    // File time counts units of 100 ns, ten to a microsecond.
    value = platform::utcFileTimeNow() / 10;
}

int64_t TimeStamp::nowMs() {
    TimeStamp now;
    now.setNow();
    return now.toMs();
}

bool TimeStamp::setLocal(int day, int month, int year, int hour, int minute, int second,
                         int millisecond, bool isUtc) {
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        value = 0;
        return false;
    }
    // A: the calendar time read as if it were UTC.
    const int64_t a = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    int64_t seconds = a;
    if (!isUtc) {
        // B: A moved to UTC with the offset in effect now; C: B back to local time with the
        // rules for that moment. The result B - (C - A) comes down to A minus the offset at B.
        const int64_t b = a - platform::currentUtcOffset();
        const int64_t c = b + offsetAt(b);
        // With offsets of +1 h now and +2 h in summer, a summer 12:00 gives B = 11:00 and C =
        // 13:00, so the result is 11:00 - 1:00 = 10:00 UTC.
        seconds = b - (c - a);
    }
    value = (seconds + platform::kSecondsFrom1601To1970) * kMicrosPerSecond + millisecond * 1000;
    return true;
}

CalendarTime TimeStamp::toLocal() const {
    const int64_t utcSeconds = floorDiv(value, kMicrosPerSecond) - platform::kSecondsFrom1601To1970;
    // The floor keeps this between 0 and 999999 even for negative values: -1 becomes 999999 in the
    // second before.
    const int64_t micros = value - floorDiv(value, kMicrosPerSecond) * kMicrosPerSecond;
    const int64_t local = utcSeconds + offsetAt(utcSeconds);
    const int64_t days = floorDiv(local, 86400);
    const int64_t secondOfDay = local - days * 86400;
    CalendarTime out;
    int64_t year = 0;
    civilFromDays(days, year, out.month, out.day);
    out.year = static_cast<int>(year);
    out.hour = static_cast<int>(secondOfDay / 3600);
    out.minute = static_cast<int>(secondOfDay / 60 % 60);
    out.second = static_cast<int>(secondOfDay % 60);
    out.millisecond = static_cast<int>(micros / 1000);
    return out;
}

std::string formatDate(int day, int month, int year) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return text;
}

std::string formatTime(int hour, int minute, int second) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

std::string formatMilliseconds(int millisecond) {
    char text[20];
    std::snprintf(text, sizeof text, ".%03d", millisecond);
    return text;
}
