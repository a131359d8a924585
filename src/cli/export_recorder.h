// The records the command line writes beside its exports (OUT.json beside OUT), and the
// options that shape them: --no-record, --case, --examiner. The track is hashed once per
// command, when the first record needs it; the jobs of export-all write records at once.
#pragma once

#include "cli/command_line.h"
#include "evidence/export_record.h"
#include "evidence/record_identity.h"
#include "export/export_files.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CLocalTrackAccessOrlo;

namespace platform {
class ReplacingFile;
}

namespace cli {

// The options of every command that writes records.
std::vector<CommandLine::Option> withRecordOptions(std::vector<CommandLine::Option> options);
// The author part from --case and --examiner.
RecordAuthor recordAuthor(const CommandLine& line);

// Where the record of an export goes. Without `picture`, out has been committed and the
// record is written and committed beside it. With `picture` (out written, synced and not
// yet committed), the record is left synced and uncommitted in `record`, for the caller to
// commit right after the picture. A device or FIFO gets no record (`record` stays closed).
struct RecordFiles {
    const platform::ReplacingFile* picture = nullptr;
    platform::ReplacingFile* record = nullptr;
};

class ExportRecorder {
public:
    explicit ExportRecorder(const CommandLine& line);

    // No record for standard output or with --no-record.
    bool wanted(const std::string& out) const;
    // The track's SHA-256, computed on the first call; none (after printing why) when the
    // track cannot be read.
    std::optional<std::string> trackHash(const CLocalTrackAccessOrlo& reader);

    // Writes the record of the picture the reader shows, just written to out; condition is
    // what decoding found (Damaged for a pair written as its first field alone). False, with
    // the line to print in `error`, when the record (or the output's hash) cannot be written.
    bool record(const CLocalTrackAccessOrlo& reader, const std::string& out, PictureFormat format,
                const ProcessingHistory& history, int width, int height, PictureCondition condition,
                std::string& error, RecordFiles files = {});

private:
    // The hash, or none with the reason in error.
    std::optional<std::string> hashTrack(const CLocalTrackAccessOrlo& reader, std::string& error);

    bool noRecord_;
    RecordAuthor author_;
    std::mutex hashLock_; // jobs ask for the hash at once; the first computes it
    bool hashed_ = false;
    std::optional<std::string> trackHash_;
    std::string hashError_;
};

// True (after printing why) when out, or the record beside it, is the open track: the track
// is evidence and is never replaced by an export.
bool outputIsTrack(const CLocalTrackAccessOrlo& reader, const std::string& out);

// vidoria-cli export TRACK --steps RECORD -o OUT: replays the record and compares the
// track's and the result's SHA-256 with it.
int replayExport(const CommandLine& line);

} // namespace cli
