// The local date and time that --at options take: "YYYY-MM-DD HH:MM:SS".
#pragma once

#include "base/time_stamp.h"

#include <string>

namespace cli {

inline constexpr const char* kLocalTimeForm = "YYYY-MM-DD HH:MM:SS";

// The moment of a local date and time in that form; false for any other text or for a date
// the calendar cannot hold.
bool parseLocalTime(const std::string& text, TimeStamp& target);

} // namespace cli
