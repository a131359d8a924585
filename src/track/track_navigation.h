// Navigation through an open track: steps with end detection, the camera filter and field
// pairing, the date and time search in short steps, and the minimum time per picture. The
// records of the shown picture are read into the file side's buffers and handed to decoding.
#pragma once

#include "track/picture_handoff.h"
#include "track/track_file.h"
#include "track/track_messages.h"

#include <cstdint>

class TrackNavigator {
public:
    static constexpr uint32_t kAllCameras = 0x00FFFFFF;
    static constexpr int kMoveAttempts = 20;
    static constexpr int kSearchRounds = 16;

    TrackNavigator(TrackFile& file, TrackMessages& messages, PictureHandoff& handoff)
        : file_(file), messages_(messages), handoff_(handoff) {}

    // Back to the state of a freshly opened track (position 0, nothing shown); field pairing,
    // the scale step and the camera mask stay.
    void reset();

    // Moves by delta pictures, then reads, checks and decodes the picture reached; true when it
    // is now the shown picture. A step that ends filtered or failed leaves the records of the
    // shown picture as they were.
    bool step(int delta);
    // step, then up to 19 further single steps in the direction while the camera filter
    // excludes the picture reached.
    bool move(int delta, bool forward);
    bool moveTo(TrackPosition position, bool forward);
    // Decodes the records of the current picture again (as a pair when pairShown).
    bool decodeCurrent(bool pair);
    // Up to 16 halvings of the date and time search; true while the search goes on.
    bool searchStep();
    void setSearch(int64_t targetMs, TrackPosition lower, TrackPosition upper);
    // The range still searched: both bounds on the found position once a search has ended.
    TrackPosition searchLower() const { return searchLower_; }
    TrackPosition searchUpper() const { return searchUpper_; }

    // The tick (milliseconds) before which the next picture should not be shown: the start of
    // the last successful step plus the minimum time per picture; 0 when none is pending. The
    // caller waits for it, so that no lock it holds during a step is held during the wait.
    int64_t takePacingDeadline();

    TrackPosition position() const { return position_; }
    void setPosition(TrackPosition position) { position_ = position; }
    bool fieldPairing() const { return fieldPairing_; }
    void setFieldPairing(bool on) { fieldPairing_ = on; }
    uint32_t cameraMask() const { return cameraMask_; }
    void setCameraMask(uint32_t mask) { cameraMask_ = mask; }
    void setDecoderScaleStep(int step) { scaleStep_ = step; }
    int decoderScaleStep() const { return scaleStep_; }
    void setMinimumTimePerPicture(int milliseconds) { minimumTime_ = milliseconds; }
    bool endReached() const { return endReached_; }
    void clearEndReached() { endReached_ = false; }
    bool lastMoveFiltered() const { return lastMoveFiltered_; }
    bool picturePresent() const { return picturePresent_; }
    // The position of the picture the last successful step read: moves that end filtered leave
    // it shown while the position goes on.
    TrackPosition shownPosition() const { return shownPosition_; }
    void clearPicturePresent() { picturePresent_ = false; }
    bool pairShown() const { return pairShown_; }
    // A failure: neither filtered nor a shown picture.
    bool failMove();

private:
    // The moves of a step: the position after delta pictures, ends and field partners taken
    // into account. Reads only headers, into scratch space.
    bool walk(int delta);
    // In field pairing, whether the picture at position is the other field of the frame whose
    // header is from, reached by a move of counted (+1 or -1).
    bool isOtherFieldOf(const PictureHeader& from, TrackPosition position, int counted,
                        bool& other);
    void reachEnd(bool forward);
    // Reads the shown picture's record into buffer 1 and, for a field picture in field pairing,
    // its partner; pair tells whether the two form a frame.
    bool readShown(bool& pair);
    bool readPartnerAfter(bool& pair);
    bool readPartnerBefore(bool& pair);
    void pace(int64_t startMs);

    TrackFile& file_;
    TrackMessages& messages_;
    PictureHandoff& handoff_;

    TrackPosition position_ = 0;
    TrackPosition shownPosition_ = 0;
    bool fieldPairing_ = false;
    uint32_t cameraMask_ = kAllCameras;
    int scaleStep_ = 0;
    int minimumTime_ = 0;
    bool endReached_ = false;
    bool lastMoveFiltered_ = false;
    bool picturePresent_ = false;
    bool pairShown_ = false;
    int64_t pacingDeadline_ = 0;
    int64_t searchTarget_ = 0; // milliseconds since 1601
    TrackPosition searchLower_ = 0;
    TrackPosition searchUpper_ = 0;

    // Headers read while walking and searching: they never describe the shown picture.
    uint8_t scratch_[kPictureHeaderBytes] = {};
    PictureHeader walkHeader_;
    PictureHeader probeHeader_;
};
