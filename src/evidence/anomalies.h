// What a report flags in an indexed track: gaps in a camera's recording, clock jumps back,
// pictures of one camera with the same time, unreadable and altered pictures, and slots the
// header claims that the file does not hold.
#pragma once

#include "evidence/track_index.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class AnomalyKind { Gap, ClockBack, DuplicateTime, Unreadable, Altered, BeyondFile };
inline constexpr int kAnomalyKinds = 6;

// "gap", "clock-back", "duplicate-time", "unreadable", "altered", "beyond-file"
const char* anomalyKindName(AnomalyKind kind);

struct Anomaly {
    AnomalyKind kind;
    // The positions involved: a gap and a clock jump name the pictures on either side, a
    // duplicate time every picture sharing it; beyond-file names the first and last position.
    std::vector<int64_t> positions;
    std::string text;
    int64_t count = 0; // beyond-file: the number of positions
};

// A gap: a camera's interval longer than kGapFactor times its median interval and at least
// kMinGapMs.
inline constexpr int64_t kGapFactor = 10;
inline constexpr int64_t kMinGapMs = 2000;

// The anomalies in recording order of their first position, beyond-file last.
std::vector<Anomaly> findAnomalies(const TrackIndex& index);

struct ReportSummary {
    int64_t pictures = 0;
    int64_t intact = 0;
    int64_t altered = 0;
    int64_t unreadable = 0;
    int64_t beyondFile = 0;
    std::array<int64_t, kAnomalyKinds> anomalies{};
};

ReportSummary summarize(const TrackIndex& index, const std::vector<Anomaly>& anomalies);
