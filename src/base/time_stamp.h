// One representation of a moment: microseconds since 1601-01-01 00:00:00 UTC, with the
// conversions to milliseconds, the current time and local calendar dates.
#pragma once

#include <cstdint>
#include <string>

// A calendar date and time, in UTC or local time.
struct CalendarTime {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class TimeStamp {
public:
    // The value is undefined until set; every use sets it first.
    TimeStamp() = default;
    explicit TimeStamp(int64_t microseconds) : value(microseconds) {}

    // The current system time (UTC).
    void setNow();
    // The current system time in milliseconds since 1601.
    static int64_t nowMs();

    void setMs(int64_t milliseconds) { value = milliseconds * 1000; }
    // Truncates towards zero.
    int64_t toMs() const { return value / 1000; }

    // Sets the value from a calendar date and time, local unless isUtc. A local time is
    // shifted by the offset that the time zone has at that moment (a summer picture gets the
    // summer offset even in winter). Fields the calendar cannot hold (month 13, day 0,
    // millisecond 1000, a year outside 1601 to 30827) set the value to 0 and return false.
    bool setLocal(int day, int month, int year, int hour, int minute, int second, int millisecond,
                  bool isUtc = false);

    // The local calendar date and time of the value, with the zone's rules for that moment.
    CalendarTime toLocal() const;

    int day() const { return toLocal().day; }
    int month() const { return toLocal().month; }
    int year() const { return toLocal().year; }
    int hour() const { return toLocal().hour; }
    int minute() const { return toLocal().minute; }
    int second() const { return toLocal().second; }
    int millisecond() const { return toLocal().millisecond; }

    int64_t value;
};

// Display forms of a picture's date and time.
std::string formatDate(int day, int month, int year);     // "15.07.2005"
std::string formatTime(int hour, int minute, int second); // "12:00:00"
std::string formatMilliseconds(int millisecond);          // ".250"
inline constexpr const char* kNoDateText = "--.--.--";
inline constexpr const char* kNoTimeText = "--:--:--";

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t year, int month, int day);
void civilFromDays(int64_t days, int64_t& year, int& month, int& day);
