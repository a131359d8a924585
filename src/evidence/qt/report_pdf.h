// The report as a PDF/A-1b document on A4 pages: the first page holds the track's identity,
// its hashes and the summary, the timeline plot and the table of anomalies; the picture
// table follows on the next pages. Labels in the given language; texts use Liberation Sans.
#pragma once

#include "evidence/anomalies.h"
#include "evidence/track_index.h"
#include "text/text.h"

#include "evidence/record_json.h"

#include <functional>
#include <string>
#include <vector>

struct ReportContent {
    const RecordJson& report; // as trackReport built it
    const TrackIndex& index;
    const std::vector<Anomaly>& anomalies;
    const ReportSummary& summary;
};

// Called with the rows drawn and all rows; returning false cancels (nothing is written).
using PdfProgress = std::function<bool(int64_t done, int64_t total)>;

// Writes the PDF to path (replacing an existing file only when complete). Needs a
// QGuiApplication; without one it makes one on the offscreen platform for the call. False
// with the reason when the file cannot be written or the work was cancelled.
bool writeReportPdf(const std::string& path, const ReportContent& content, std::string& reason,
                    Language language = chosenLanguage(), const PdfProgress& progress = {});
