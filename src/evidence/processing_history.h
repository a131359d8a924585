// The processing history of an exported picture: the steps image processing applied, in order
// and as they stand after undo (committed steps, then the live tone and filter changes that
// the picture on screen shows), and the region of the picture the zoom showed. It is written
// into an export record and read back from one to replay the export.
#pragma once

#include "imaging/image_processor.h"

#include "evidence/record_json.h"

#include <cstdint>
#include <string>
#include <vector>

struct HistoryStep {
    ProcessingStep step;
    bool committed = true; // false: a live tone or filter change not yet applied as a step
};

// A region of the picture: rows count from the first stored row (the bottom row).
struct HistoryRegion {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct ProcessingHistory {
    std::vector<HistoryStep> steps;
    HistoryRegion region; // the exported part of the picture
};

// Longest history a record may hold; a replay applies every step once.
inline constexpr size_t kMaxHistorySteps = 4096;

// The history as the processor shows it now: its steps, then its live tone and filter.
std::vector<HistoryStep> historyOf(const ImageProcessor& processor);

// The steps as JSON objects: {"step": "tone", "brightness": ...}, {"step": "filter", "kind":
// ..., "name": ..., "strength": ...}, {"step": "grey", "red": ..., ...} (16.16 weights),
// {"step": "blackbox", "left": ..., ...}; each with "committed".
RecordJson historyToJson(const std::vector<HistoryStep>& steps);
RecordJson regionToJson(const HistoryRegion& region);

// Reads steps written by historyToJson from untrusted JSON; false with the reason when a
// step is malformed, of an unknown kind, or holds a value out of range.
bool historyFromJson(const RecordJson& json, std::vector<HistoryStep>& steps, std::string& reason);
bool regionFromJson(const RecordJson& json, HistoryRegion& region, std::string& reason);

// Applies the steps to a started processor (which holds no steps), so that its output is the
// picture the history describes. False when a step cannot be applied.
bool replayHistory(ImageProcessor& processor, const std::vector<HistoryStep>& steps);

// The filter kind's name in records: "blur", "edges", "highpass1", "highpass2", "emboss",
// "none".
const char* filterKindName(int kind);
