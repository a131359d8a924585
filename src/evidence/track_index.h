// A headless index of a track: one entry per recorded position whose slot lies inside the
// file, built in two passes over an open reader. The first reads only the 512-byte headers
// (position, slot, camera, time, whether the header parses); the second reads every record
// and checksums its data (intact or altered). Both report progress and can be cancelled.
// The report and the timeline are built on it.
#pragma once

#include "base/time_stamp.h"
#include "evidence/picture_evidence.h"
#include "track/local_track_access.h"
#include "track/slot_runs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct IndexEntry {
    int32_t position = 0;
    uint32_t slot = 0;
    int headerResult = 0; // the header's parse result (0 when it could not be read)
    PictureKind kind = PictureKind::Unreadable;
    int camera = -1;         // 0-based; -1 without a parsed header
    int64_t timeMs = 0;      // milliseconds since 1601 (UTC)
    bool hasTime = false;    // the header carries a time of its own
    bool recordRead = false; // second pass: the whole record was read
    uint32_t storedCrc = 0;
    uint32_t computedCrc = 0;
    ChecksumState checksum = ChecksumState::None;
    bool checked = false; // the second pass has come to this picture
    bool typedBinary = false;
    bool secondField = false; // a field picture not marked first field
    CalendarTime local;       // the header's local date and time, as stored
    std::string cameraName;   // the header's camera name (Windows-1252)

    bool headerValid() const { return headerResult == kHeaderOk; }
    bool readable() const { return recordRead && headerValid(); }
    // The data does not match the stored checksum, or the header fails its own check.
    bool altered() const {
        return headerResult == kHeaderBadCheck || checksum == ChecksumState::Mismatch;
    }
    bool intact() const { return readable() && !altered(); }
};

// Called with the work done and the whole work (both passes); returning false cancels.
using IndexProgress = std::function<bool(int64_t done, int64_t total)>;

// Which pictures an index holds.
struct IndexRange {
    int64_t from = 0;
    int64_t to = -1;                   // inclusive; beyond the recording it is cut to it
    std::optional<int64_t> startMs;    // local picture times as milliseconds since 1601
    std::optional<int64_t> endMs;      //   (UTC), inclusive
    uint32_t cameraMask = 0xFFFFFFFFu; // bit c mod 32 admits camera c
};

class TrackIndex {
public:
    // Indexes the recorded positions of the range; a time range keeps the positions from the
    // first picture at or after the start to the last at or before the end. False when
    // cancelled (the index is then empty). headersDone runs between the passes, when every
    // entry but its checksum is known; during the second pass the progress callback may read
    // entries(), whose checked flags tell how far it got.
    bool build(CLocalTrackAccessOrlo& reader, const IndexRange& range,
               const IndexProgress& progress = {}, const std::function<void()>& headersDone = {});

    const std::vector<IndexEntry>& entries() const { return entries_; }
    // The positions of the range (after the time cut) whose slots lie beyond the file.
    int64_t beyondFile() const { return beyondFile_; }
    int64_t firstBeyond() const { return firstBeyond_; }
    int64_t lastBeyond() const { return lastBeyond_; }
    uint64_t heldSlots() const { return heldSlots_; }
    // The positions asked for after the cut to the recording and the time range.
    int64_t from() const { return from_; }
    int64_t to() const { return to_; }

private:
    void clear();
    std::vector<IndexEntry> entries_;
    int64_t beyondFile_ = 0;
    int64_t firstBeyond_ = -1;
    int64_t lastBeyond_ = -1;
    uint64_t heldSlots_ = 0;
    int64_t from_ = 0;
    int64_t to_ = -1;
};
