// Several tracks on one clock. Each track has a clock offset: the master time m shows, in a
// track of offset d, the picture of that track's own time m - d (a recorder whose clock runs
// d milliseconds behind the master clock gets the offset d, one running ahead a negative
// one). For each
// track the shown picture is the last picture at or before m - d that its camera filter
// admits, or none before the first such picture (see PictureTimes for the order of a track
// whose clock was set back).
//
// Stepping moves the master time to the next or previous time at which any track shows
// another picture; playing runs the master clock from a start at the recording's pace times a
// speed factor (negative plays backwards) and stops at the first or last picture time of all
// tracks. No toolkit, no threads: the viewer's compare window and vidoria-cli sync share it.
#pragma once

#include "sync/picture_times.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tracksync {

inline constexpr size_t kMaxTracks = 4;
// Offsets beyond a century are no clock error; the limit keeps every sum far from overflow
// (picture times stay below 10^15 ms).
inline constexpr int64_t kMaxOffsetMs = 100LL * 366 * 24 * 3600 * 1000;
// The master time stays within this of 1601 either way: far beyond every picture time.
inline constexpr int64_t kMaxMasterMs = 10'000'000'000'000'000LL;

class SyncModel {
public:
    // One to kMaxTracks tracks (the caller checks the count), all offsets 0, every camera
    // admitted; the master time starts at the earliest picture of all tracks (0 without any).
    explicit SyncModel(std::vector<PictureTimes> tracks);

    size_t trackCount() const { return tracks_.size(); }
    const PictureTimes& times(size_t track) const { return tracks_[track].times; }

    // Clamped to +-kMaxOffsetMs.
    void setOffset(size_t track, int64_t offsetMs);
    int64_t offset(size_t track) const { return tracks_[track].offsetMs; }
    void setCameraMask(size_t track, uint32_t cameraMask);
    uint32_t cameraMask(size_t track) const { return tracks_[track].cameraMask; }

    int64_t master() const { return master_; }
    // Clamped to +-kMaxMasterMs.
    void setMaster(int64_t masterMs);

    // The picture the track shows at the master time; none before its first admitted picture.
    std::optional<PictureTime> shown(size_t track) const;
    // The shown picture's time on the master clock minus the master time (0 or negative).
    std::optional<int64_t> differenceMs(size_t track) const;
    // The offset that puts the track's shown picture exactly on the master time; none without
    // a shown picture.
    std::optional<int64_t> alignedOffset(size_t track) const;

    // The earliest and latest master time at which some track shows an admitted picture.
    std::optional<int64_t> firstMaster() const;
    std::optional<int64_t> lastMaster() const;

    // The master time moves to the nearest later (earlier) picture time of any track, on the
    // master clock. False, and the master time unchanged, when no track has one.
    bool stepForward();
    bool stepBack();
    // To the first or last master time; false without any admitted picture.
    bool toFirst();
    bool toLast();

private:
    struct Track {
        PictureTimes times;
        int64_t offsetMs = 0;
        uint32_t cameraMask = kEveryCamera;
    };

    std::vector<Track> tracks_;
    int64_t master_ = 0;
};

// A step for a viewer that shows frames: the two fields of a frame lie 1 ms apart and show
// as one picture, so a step that only takes tracks from one field of a frame to the other
// goes on to the next master time at which some track shows another frame. False, and the
// master time unchanged, when no track has a picture time that way.
bool stepFrame(SyncModel& model, bool forward);
// Whether two pictures are a frame's first field and its own second field: adjacent positions,
// the same camera, the second 1 ms after the first.
bool fieldsOfOneFrame(const PictureTime& first, const PictureTime& second);
// Whether a track shows the same frame at two master times: the same picture, the other field
// of the same frame, or none at both.
bool sameFrame(const std::optional<PictureTime>& a, const std::optional<PictureTime>& b);

// The master clock while playing: from the master time and the wall-clock tick at the start,
// the master time at a later tick is start + elapsed x speed, computed afresh each time so
// that no rounding accumulates.
class PlayClock {
public:
    PlayClock(int64_t startMasterMs, int64_t startTickMs, double speed);
    int64_t masterAt(int64_t tickMs) const;
    double speed() const { return speed_; }

private:
    int64_t startMaster_;
    int64_t startTick_;
    double speed_;
};

// Moves the model's master time to where the clock is at the tick, clamped to the first and
// last master time. True while playing goes on; false once the clock has run into that end
// (the master time then stands on it) or when there is no picture at all.
bool advancePlay(SyncModel& model, const PlayClock& clock, int64_t tickMs);

} // namespace tracksync
