/*
 * Turns command-line text into a TimeStamp: it scans six numbers and leaves setLocal to decide
 * whether they make a date.
 */
#include "cli/local_time_argument.h"

#include <cstdio>

namespace cli {

bool parseLocalTime(const std::string& text, TimeStamp& target) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char tail = 0;
    // The final %c catches anything after the seconds: one extra character makes seven conversions
    // instead of six and the text is refused.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6) {
        return false;
    }
    return target.setLocal(day, month, year, hour, minute, second, 0, false);
}

} // namespace cli
