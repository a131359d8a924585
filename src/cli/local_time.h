// Local dates and times as the commands take them: "YYYY-MM-DD HH:MM:SS".
#pragma once

#include "base/time_stamp.h"

#include <string>

namespace cli {

// False when the text is not such a date and time, or the calendar cannot hold it.
bool parseLocalTime(const std::string& text, TimeStamp& moment);

} // namespace cli
