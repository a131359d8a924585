// The records the command line writes beside its exports (OUT.json beside OUT), and the
// options that shape them: --no-record, --case, --examiner. The track is hashed once per
// command, when the first record needs it.
#pragma once

#include "cli/command_line.h"
#include "evidence/export_record.h"
#include "evidence/record_identity.h"
#include "export/export_files.h"

#include <optional>
#include <string>
#include <vector>

class CLocalTrackAccessOrlo;

namespace cli {

// The options of every command that writes records.
std::vector<CommandLine::Option> withRecordOptions(std::vector<CommandLine::Option> options);
// The author part from --case and --examiner.
RecordAuthor recordAuthor(const CommandLine& line);

class ExportRecorder {
public:
    explicit ExportRecorder(const CommandLine& line);

    // No record for standard output or with --no-record.
    bool wanted(const std::string& out) const;
    // The track's SHA-256, computed on the first call; none (after printing why) when the
    // track cannot be read.
    std::optional<std::string> trackHash(const CLocalTrackAccessOrlo& reader);
    // Writes the record of the picture the reader shows, just written to out; condition is
    // what decoding found (Damaged for a pair written as its first field alone). False after
    // printing why the record (or the output's hash) cannot be written.
    bool record(const CLocalTrackAccessOrlo& reader, const std::string& out, PictureFormat format,
                const ProcessingHistory& history, int width, int height,
                PictureCondition condition = PictureCondition::Intact);

private:
    bool noRecord_;
    RecordAuthor author_;
    std::optional<std::string> trackHash_;
};

// True (after printing why) when out, or the record beside it, is the open track: the track
// is evidence and is never replaced by an export.
bool outputIsTrack(const CLocalTrackAccessOrlo& reader, const std::string& out);

// vidoria-cli export TRACK --steps RECORD -o OUT: replays the record and compares the
// track's and the result's SHA-256 with it.
int replayExport(const CommandLine& line);

} // namespace cli
