// The record written beside every exported picture (OUT.json beside OUT): the identity part,
// the picture (position, slot, every header field, its checksums and condition), how it was
// decoded (field pairing, scale, core), its processing history and the output's size and
// SHA-256. Reading a record back (for a replay) treats it as untrusted input.
#pragma once

#include "evidence/picture_evidence.h"
#include "evidence/processing_history.h"

#include "evidence/record_json.h"

#include <cstdint>
#include <string>
#include <string_view>

class CLocalTrackAccessOrlo;

struct ExportOutput {
    std::string path;   // the file written; the record names it by its file name
    std::string format; // "bmp" or "jpg"
    int width = 0;
    int height = 0;
    std::string sha256;
};

// The record's name for an output: its whole name with ".json" appended.
std::string recordPathFor(const std::string& outputPath);

// What a record says of the picture the reader shows now ({"picture", "view"}), taken while
// the reader holds it. condition is the picture's state as the decoder reports it (Intact
// unless damaged); a data checksum mismatch makes an intact picture Altered.
RecordJson shownPictureEvidence(const CLocalTrackAccessOrlo& reader,
                                PictureCondition condition = PictureCondition::Intact);

// The whole record: the identity part, the shown picture's evidence, the history and the
// output.
RecordJson exportRecord(const RecordJson& identity, const RecordJson& shown,
                        const ProcessingHistory& history, const ExportOutput& output);

// What a replay takes from a record.
struct RecordedExport {
    int32_t position = 0;
    bool fieldPairing = false;
    int scaleStep = 0;
    std::string core;   // "plain" or "simd"
    std::string format; // "bmp" or "jpg"
    ProcessingHistory history;
    std::string trackSha256;
    std::string outputSha256;
};

// Largest record file read (a record is a few kilobytes).
inline constexpr size_t kMaxRecordBytes = size_t{1} << 20;

// Parses and checks a record; false with a one-line reason when it is not valid JSON, nests
// too deep, lacks a member or holds a value of the wrong type or out of range.
bool parseExportRecord(std::string_view text, RecordedExport& out, std::string& reason);
// Reads the file (at most kMaxRecordBytes) and parses it.
bool readExportRecord(const std::string& path, RecordedExport& out, std::string& reason);

// True for 64 lowercase hex digits.
bool isSha256Text(const std::string& text);
