#include "track/slot_runs.h"

#include <algorithm>

std::vector<PositionRun> inFileRuns(const TrackLayout& layout, uint64_t fileSize, int64_t from,
                                    int64_t to) {
    const auto n = static_cast<int64_t>(layout.header.slotCount);
    const auto held = static_cast<int64_t>(slotsInFile(layout, fileSize));
    const int64_t first = layout.range.first % std::max<int64_t>(n, 1);
    // Position p lives in slot first + p up to the end of the ring, then in slot p - (n -
    // first): the slots below held form at most two runs of positions.
    const PositionRun runs[] = {{0, held - 1 - first},
                                {n - first, n - first + std::min(first, held) - 1}};
    std::vector<PositionRun> out;
    for (const PositionRun& run : runs) {
        const PositionRun cut{std::max(run.first, from), std::min(run.last, to)};
        if (cut.first <= cut.last) {
            out.push_back(cut);
        }
    }
    return out;
}
