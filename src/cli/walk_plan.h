// Which positions the command line walks. A track header may claim far more slots than the
// file holds (one flipped bit makes half a billion), and the reader accepts such a track as
// the format allows; walking every claimed position would read and print for hours. The
// command line walks only the positions whose slots begin inside the file and reports the
// others as one finding.
#pragma once

#include "track/local_track_access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct PositionRange {
    int64_t first = 0;
    int64_t last = -1; // inclusive
};

struct WalkPlan {
    std::vector<PositionRange> ranges; // ascending and disjoint, at most two
    int64_t walked = 0;                // positions in the ranges
    int64_t beyondFile = 0;            // asked-for positions whose slots lie beyond the file
    uint32_t claimedSlots = 0;
    uint64_t heldSlots = 0;

    // "the header claims N slots, the file holds M"
    std::string finding() const;
    // The finding as a JSON line, or as a line of text.
    void printFinding(bool json) const;
    template <typename Visit> void forEach(Visit visit) const {
        for (const PositionRange& range : ranges) {
            for (int64_t p = range.first; p <= range.last; ++p) {
                visit(static_cast<TrackPosition>(p));
            }
        }
    }
};

// The positions from..to (0 <= from, to < slot count) of the open track whose slots lie
// inside its file.
WalkPlan planWalk(const CLocalTrackAccessOrlo& reader, int64_t from, int64_t to);

} // namespace cli
