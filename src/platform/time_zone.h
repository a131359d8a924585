// Time-zone rules of the computer the viewer runs on (the C library's zone database, TZ
// honoured). Moments are seconds since 1970-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Offset of local time from UTC in seconds (local = UTC + offset) at the given moment, with
// the zone's rules for that date; nothing when the zone database cannot convert it.
std::optional<int64_t> utcOffsetAt(int64_t unixSeconds);

// The offset in effect now, daylight saving time included when it is in effect now.
int64_t currentUtcOffset();

// The zone's offset without daylight saving time.
int64_t standardUtcOffset();

// The zone's name: TZ when it names one, else the system's zone ("Europe/Berlin"), else the
// abbreviation in effect at the moment ("CET"); never empty.
std::string timeZoneName(int64_t unixSeconds);

} // namespace platform
