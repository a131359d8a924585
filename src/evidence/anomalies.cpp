/*
 * Turns a track index into a list of findings and a summary of counts. Times are first grouped by
 * camera for the gap and duplicate searches, while the clock and damage searches walk the index
 * directly. Each search appends to one shared list, which is then sorted by first position;
 * positions beyond the file are added last. The summary takes picture counts from the index and
 * finding counts from the finished list.
 */
#include "evidence/anomalies.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

std::string seconds(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(ms) / 1000.0);
    return text;
}

// Cameras are numbered from 0 in the index and from 1 in the text.
std::string cameraText(int camera) {
    return "camera " + std::to_string(camera + 1);
}

struct Timed {
    int64_t position;
    int64_t timeMs;
};

// The moments of each camera, in recording order: the pictures that carry a time, with the
// second field of a frame (1 ms after its first) folded into the first, so that intervals
// count frames.
std::map<int, std::vector<Timed>> momentsByCamera(const TrackIndex& index) {
    std::map<int, std::vector<Timed>> out;
    for (const IndexEntry& e : index.entries()) {
        if (!e.hasTime) {
            continue;
        }
        std::vector<Timed>& moments = out[e.camera];
        // Only a second field exactly 1 ms after the camera's last kept moment is dropped; one
        // whose first field is absent stays. Times 0, 1, 40, 41 become 0, 40, so the interval is
        // 40 and not a mix of 1 and 39.
        if (e.secondField && !moments.empty() && moments.back().timeMs == e.timeMs - 1) {
            continue;
        }
        moments.push_back({e.position, e.timeMs});
    }
    return out;
}

// Every picture of each camera that carries a time.
std::map<int, std::vector<Timed>> timesByCamera(const TrackIndex& index) {
    // Fields are not folded here, since a folded field could itself share its time with another
    // picture.
    std::map<int, std::vector<Timed>> out;
    for (const IndexEntry& e : index.entries()) {
        if (e.hasTime) {
            out[e.camera].push_back({e.position, e.timeMs});
        }
    }
    return out;
}

// Compares each interval with the camera's own median, which a few long gaps hardly move, so
// cameras with different picture rates are judged by their own pace.
void findGaps(const std::map<int, std::vector<Timed>>& cameras, std::vector<Anomaly>& out) {
    for (const auto& [camera, pictures] : cameras) {
        std::vector<int64_t> intervals;
        for (size_t i = 1; i < pictures.size(); ++i) {
            const int64_t d = pictures[i].timeMs - pictures[i - 1].timeMs;
            // Repeated times and backward steps say nothing about the usual pace and are left out
            // of the median.
            if (d > 0) {
                intervals.push_back(d);
            }
        }
        if (intervals.empty()) {
            continue;
        }
        // Takes the upper middle for an even count: of 40, 40, 40 and 5000 it is the third, 40.
        // nth_element reorders only this list of intervals; the pictures keep their recording
        // order for the loop below.
        const auto middle = intervals.begin() + static_cast<ptrdiff_t>(intervals.size() / 2);
        std::nth_element(intervals.begin(), middle, intervals.end());
        const int64_t median = *middle;
        for (size_t i = 1; i < pictures.size(); ++i) {
            const int64_t d = pictures[i].timeMs - pictures[i - 1].timeMs;
            // Both tests must hold, so a long interval relative to the median is still ignored
            // when it is shorter than kMinGapMs.
            if (d > kGapFactor * median && d >= kMinGapMs) {
                out.push_back({AnomalyKind::Gap,
                               {pictures[i - 1].position, pictures[i].position},
                               cameraText(camera) + ": no picture for " + seconds(d) +
                                   " (median interval " + seconds(median) + ")",
                               0});
            }
        }
    }
}

void findDuplicates(const std::map<int, std::vector<Timed>>& cameras, std::vector<Anomaly>& out) {
    for (const auto& [camera, pictures] : cameras) {
        // Sorts a copy by time, so equal times become neighbours even if they were recorded far
        // apart. Each run from i up to j is then one finding.
        std::vector<Timed> byTime = pictures;
        std::stable_sort(byTime.begin(), byTime.end(),
                         [](const Timed& a, const Timed& b) { return a.timeMs < b.timeMs; });
        for (size_t i = 0; i < byTime.size();) {
            size_t j = i + 1;
            while (j < byTime.size() && byTime[j].timeMs == byTime[i].timeMs) {
                ++j;
            }
            if (j - i > 1) {
                Anomaly a{AnomalyKind::DuplicateTime, {}, {}, 0};
                for (size_t k = i; k < j; ++k) {
                    a.positions.push_back(byTime[k].position);
                }
                // The first position must be the lowest, because findAnomalies sorts the findings
                // by it.
                std::sort(a.positions.begin(), a.positions.end());
                a.text = cameraText(camera) + ": " + std::to_string(j - i) +
                         " pictures with the same time";
                out.push_back(std::move(a));
            }
            i = j;
        }
    }
}

// Compares neighbouring timed pictures across all cameras. Equal times are not reported.
void findClockBack(const TrackIndex& index, std::vector<Anomaly>& out) {
    const IndexEntry* previous = nullptr;
    for (const IndexEntry& e : index.entries()) {
        if (!e.hasTime) {
            continue;
        }
        if (previous != nullptr && e.timeMs < previous->timeMs) {
            out.push_back({AnomalyKind::ClockBack,
                           {previous->position, e.position},
                           "the time goes back by " + seconds(previous->timeMs - e.timeMs),
                           0});
        }
        // Moves on after a backward step too, so one step is reported once: 100, 50, 60 gives a
        // single finding of 50 ms.
        previous = &e;
    }
}

// Gives at most one finding per picture, the first test that matches. A failed header check
// therefore counts as altered even if the picture is unreadable as well.
void findDamage(const TrackIndex& index, std::vector<Anomaly>& out) {
    for (const IndexEntry& e : index.entries()) {
        if (e.headerResult == kHeaderBadCheck) {
            out.push_back(
                {AnomalyKind::Altered, {e.position}, "the header check does not match", 0});
        } else if (!e.readable()) {
            out.push_back({AnomalyKind::Unreadable,
                           {e.position},
                           e.headerValid() ? "the record holds no readable picture data"
                                           : "the picture header cannot be read",
                           0});
        } else if (e.checksum == ChecksumState::Mismatch) {
            out.push_back({AnomalyKind::Altered,
                           {e.position},
                           "the data checksum " + crcText(e.computedCrc) +
                               " differs from the stored " + crcText(e.storedCrc),
                           0});
        }
    }
}

} // namespace

const char* anomalyKindName(AnomalyKind kind) {
    // Indexed by the value of the kind, so the names must keep the order of the enumeration.
    static constexpr const char* kNames[kAnomalyKinds] = {
        "gap", "clock-back", "duplicate-time", "unreadable", "altered", "beyond-file"};
    return kNames[static_cast<int>(kind)];
}

std::vector<Anomaly> findAnomalies(const TrackIndex& index) {
    std::vector<Anomaly> out;
    findGaps(momentsByCamera(index), out);
    findClockBack(index, out);
    findDuplicates(timesByCamera(index), out);
    findDamage(index, out);
    // Orders by first position, then by kind. Every finding needs at least one position, as
    // front() on an empty list is undefined; each search above supplies one.
    std::stable_sort(out.begin(), out.end(), [](const Anomaly& a, const Anomaly& b) {
        return std::tie(a.positions.front(), a.kind) < std::tie(b.positions.front(), b.kind);
    });
    // Added after the sort, so this finding stays at the end whatever its positions. One entry
    // covers the whole range and carries the count.
    if (index.beyondFile() > 0) {
        out.push_back({AnomalyKind::BeyondFile,
                       {index.firstBeyond(), index.lastBeyond()},
                       std::to_string(index.beyondFile()) +
                           " positions lie in slots the header claims but the file (" +
                           std::to_string(index.heldSlots()) + " slots) does not hold",
                       index.beyondFile()});
    }
    return out;
}

// Each picture falls into exactly one of altered, unreadable and intact, with altered tested
// first, so the three add up to the number of pictures.
ReportSummary summarize(const TrackIndex& index, const std::vector<Anomaly>& anomalies) {
    ReportSummary s;
    for (const IndexEntry& e : index.entries()) {
        ++s.pictures;
        if (e.altered()) {
            ++s.altered;
        } else if (!e.readable()) {
            ++s.unreadable;
        } else {
            ++s.intact;
        }
    }
    s.beyondFile = index.beyondFile();
    for (const Anomaly& a : anomalies) {
        // Counts findings, not pictures: three pictures sharing a time add 1.
        ++s.anomalies[static_cast<size_t>(a.kind)];
    }
    return s;
}
