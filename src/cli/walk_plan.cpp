/*
 * Splits an asked-for range into the positions to walk and a count of those beyond the file, and
 * words the difference as a finding for people or for programs.
 */
#include "cli/walk_plan.h"

#include "cli/cli.h"
#include "track/slot_runs.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace cli {

std::string WalkPlan::finding() const {
    return "the header claims " + std::to_string(claimedSlots) + " slots, the file holds " +
           std::to_string(heldSlots);
}

void WalkPlan::printFinding(bool json) const {
    if (json) {
        // The format puts no quotes round the message, so jsonString has to supply them.
        std::printf("{\"finding\":\"beyond-file\",\"positions\":%" PRId64 ",\"claimedSlots\":%u,"
                    "\"heldSlots\":%" PRIu64 ",\"message\":%s}\n",
                    beyondFile, claimedSlots, heldSlots, jsonString(finding()).c_str());
    } else {
        std::printf("%s: %" PRId64 " positions beyond the end of the file not read\n",
                    finding().c_str(), beyondFile);
    }
}

WalkPlan planWalk(const CLocalTrackAccessOrlo& reader, int64_t from, int64_t to) {
    WalkPlan plan;
    plan.claimedSlots = reader.slotCount();
    plan.heldSlots = slotsInFile(reader.layout(), reader.fileSize());
    for (const PositionRun& run : inFileRuns(reader.layout(), reader.fileSize(), from, to)) {
        plan.ranges.push_back({run.first, run.last});
        // Both ends of a run belong to it, hence the + 1: a run from 0 to 39 has 40 positions.
        plan.walked += run.last - run.first + 1;
    }
    // What was asked for less what is walked: 0 to 99 with one run of 0 to 39 leaves 60. When to
    // is below from, the max makes the asked-for count zero instead of negative.
    plan.beyondFile = std::max<int64_t>(0, to - from + 1) - plan.walked;
    return plan;
}

} // namespace cli
