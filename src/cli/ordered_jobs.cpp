/*
 * Settles how many jobs a command may use.
 */
#include "cli/ordered_jobs.h"

#include "platform/threads.h"

#include <algorithm>

namespace cli {

bool takeJobs(const CommandLine& line, int64_t& jobs) {
    // The default goes in first and stands when --jobs is absent; 128 cores give 64.
    jobs = std::min<int64_t>(platform::availableCores(), kMaxJobs);
    return line.number("--jobs", 10, 1, kMaxJobs, jobs);
}

} // namespace cli
