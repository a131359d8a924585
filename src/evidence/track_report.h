// The chain-of-custody report of a track: the identity part, what the track header says, per
// camera the count and the first and last times, every picture of the range with its
// checksums, the anomalies and a summary. Written as JSON here; the PDF form draws the same
// content.
#pragma once

#include "evidence/anomalies.h"
#include "evidence/track_index.h"

#include "evidence/record_json.h"

#include <string>
#include <vector>

class CLocalTrackAccessOrlo;

struct CameraSummary {
    int camera = 0; // 0-based
    int64_t count = 0;
    const IndexEntry* first = nullptr; // the earliest and latest times among its pictures
    const IndexEntry* last = nullptr;
};

// The cameras of the index in ascending order; the first and last are by time.
std::vector<CameraSummary> summarizeCameras(const TrackIndex& index);

// The range as asked for, written into the report.
struct ReportRequest {
    IndexRange range;
    std::string startText; // the --start and --end texts, when given
    std::string endText;
};

// The whole report. The reader is the one the index was built on.
RecordJson trackReport(const RecordJson& identity, const CLocalTrackAccessOrlo& reader,
                       const ReportRequest& request, const TrackIndex& index,
                       const std::vector<Anomaly>& anomalies, const ReportSummary& summary);

// "v5", "early", "single"
const char* trackFormName(TrackForm form);
