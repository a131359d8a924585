/*
 * Collects the position and time bounds of a range from the command line. Times go through
 * parseLocalTime and are kept as milliseconds.
 */
#include "cli/range_options.h"

#include "base/time_stamp.h"
#include "cli/cli.h"
#include "cli/local_time_argument.h"

namespace cli {

namespace {

// False (after printing why) when a time option is not a date and time.
bool takeTime(const CommandLine& line, const char* option, std::optional<int64_t>& ms) {
    // An option that was not given is no error: ms stays untouched, so an empty bound remains
    // empty.
    if (!line.has(option)) {
        return true;
    }
    TimeStamp t;
    if (!parseLocalTime(line.value(option), t)) {
        line.usageError(std::string(option) + " is not a date and time: " + line.value(option) +
                        " (expected " + kLocalTimeForm + ")");
        return false;
    }
    ms = t.toMs();
    return true;
}

} // namespace

bool takeRangeOptions(const CommandLine& line, IndexRange& range) {
    range.to = 0x7FFFFFFF;
    // The chain stops at the first malformed option, so one usage error is printed, and the bounds
    // after it are not filled in.
    return line.number("--from", 10, 0, 0x7FFFFFFF, range.from) &&
           line.number("--to", 10, 0, 0x7FFFFFFF, range.to) &&
           takeTime(line, "--start", range.startMs) && takeTime(line, "--end", range.endMs);
}

} // namespace cli
