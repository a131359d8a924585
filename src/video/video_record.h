// The record beside an exported video (OUT.json): what was exported from which track, how, and
// what was left out, so that an examiner can account for every position of the range.
#pragma once

#include "video/range_export.h"

#include <nlohmann/json.hpp>

#include <string>

namespace video {

// The fields every export record starts with: program and version, the UTC time of the
// export, the computer's time zone, and the track (path, size, SHA-256).
nlohmann::ordered_json commonRecordFields(const std::string& program, const std::string& version,
                                          const std::string& trackPath,
                                          const std::string& trackSha256);

// The record of a finished export, as JSON.
nlohmann::ordered_json videoRecord(const RangeExport& job, const RangeExportResult& result,
                                   const std::string& outputSha256);

// Hashes the written video and writes its record to OUT.json (replaced only once complete);
// false with the reason.
bool writeVideoRecord(const RangeExport& job, const RangeExportResult& result, std::string& error);

// Writes a record as OUT.json beside the output (replaced only once complete); false with the
// reason.
bool writeRecordBeside(const std::string& output, const nlohmann::ordered_json& record,
                       std::string& error);

// Where the record of a video goes.
std::string recordPathFor(const std::string& output);

} // namespace video
