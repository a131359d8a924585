#include "cli/walk_plan.h"

#include "cli/cli.h"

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
    const auto n = static_cast<int64_t>(plan.claimedSlots);
    const auto held = static_cast<int64_t>(plan.heldSlots);
    const int64_t first = reader.first() % std::max<int64_t>(n, 1);
    // Position p lives in slot first + p up to the end of the ring, then in slot p - (n -
    // first): the slots below held form at most two runs of positions.
    const PositionRange runs[] = {{0, held - 1 - first},
                                  {n - first, n - first + std::min(first, held) - 1}};
    for (const PositionRange& run : runs) {
        const PositionRange cut{std::max(run.first, from), std::min(run.last, to)};
        if (cut.first <= cut.last) {
            plan.ranges.push_back(cut);
            plan.walked += cut.last - cut.first + 1;
        }
    }
    plan.beyondFile = std::max<int64_t>(0, to - from + 1) - plan.walked;
    return plan;
}

} // namespace cli
