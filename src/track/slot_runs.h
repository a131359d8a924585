// Which recorded positions have their slots inside the file. A track header may claim far
// more slots than the file holds (one flipped bit makes half a billion); walks visit only the
// positions whose slots begin inside the file and count the others.
#pragma once

#include "track/track_format.h"

#include <cstdint>
#include <vector>

struct PositionRun {
    int64_t first = 0;
    int64_t last = -1; // inclusive
};

// The positions from..to (0 <= from, to < slot count) whose slots lie inside the file:
// ascending, disjoint runs, at most two.
std::vector<PositionRun> inFileRuns(const TrackLayout& layout, uint64_t fileSize, int64_t from,
                                    int64_t to);
