// The part every record and report of the program starts with: who wrote it and when, the
// time zone its local times are given in, the case and the examiner, and the identity of the
// track (path, size and SHA-256). Video export writes the same part.
#pragma once

#include "evidence/record_json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class ReplacingFile;
}

struct RecordAuthor {
    std::string program; // "vidoria-cli", "vidoria"
    std::string version;
    std::optional<std::string> caseText; // UTF-8
    std::optional<std::string> examiner; // UTF-8
};

struct TrackIdentity {
    std::string path; // as the program opened it; made absolute in the record
    uint64_t size = 0;
    std::string sha256; // 64 lowercase hex digits
};

// {"program": {"name", "version"}, "utcTime": "2026-12-19T17:10:00.000Z", "timeZone":
// {"name", "utcOffsetSeconds", "utcOffset": "+01:00"}, "case", "examiner", "track": {"path",
// "size", "sha256"}}; "case" and "examiner" only when given. unixMs is the moment written.
RecordJson recordIdentity(const RecordAuthor& author, const TrackIdentity& track, int64_t unixMs);

// The current UTC time in milliseconds since 1970.
int64_t currentUnixMs();
// "2026-12-19T17:10:00.000Z"
std::string utcText(int64_t unixMs);
// "+01:00"
std::string utcOffsetText(int64_t offsetSeconds);
// Milliseconds since 1970 of a picture time in milliseconds since 1601 (both UTC).
int64_t unixMsOf(int64_t msSince1601);
// JSON text as written to a file: indented, invalid UTF-8 replaced, a final line break.
std::string jsonText(const RecordJson& json, int indent = 2);
// Writes text to path (replacing an existing file only when the write is complete; "-" is
// standard output); false with the reason. Given `pending`, writes into it instead and leaves
// it synced but uncommitted (platform::ReplacingFile::sync), for the caller to commit.
bool writeTextFile(const std::string& path, const std::string& text, std::string& reason,
                   platform::ReplacingFile* pending = nullptr);
