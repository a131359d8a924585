// The range options of report and timeline: --from and --to (positions), --start and --end
// (local times "YYYY-MM-DD HH:MM:SS", as search --at takes them).
#pragma once

#include "cli/command_line.h"
#include "evidence/track_index.h"

namespace cli {

// Fills range from the options given (range.to starts at the last possible position); false
// after printing the usage error of a malformed one.
bool takeRangeOptions(const CommandLine& line, IndexRange& range);

} // namespace cli
