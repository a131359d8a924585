// The track reader: opens one track or single-picture file at a time and moves through it,
// hands the pictures to decoding and describes the shown picture. Its jobs live in parts: the
// file side (TrackFile), navigation and field pairing (TrackNavigator), the hand-off to the
// decoders and image processing (PictureHandoff). Not thread-safe: the playback engine holds
// its lock around every call.
#pragma once

#include "base/picture_info.h"
#include "base/rgb_image.h"
#include "base/time_stamp.h"
#include "track/picture_handoff.h"
#include "track/track_file.h"
#include "track/track_messages.h"
#include "track/track_navigation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CLocalTrackAccessOrlo {
public:
    static constexpr uint32_t kAllCameras = TrackNavigator::kAllCameras;

    // Failures of opening go to the reporter (which must outlive the reader); none: message
    // boxes.
    explicit CLocalTrackAccessOrlo(TrackReporter* reporter = nullptr);
    CLocalTrackAccessOrlo(const CLocalTrackAccessOrlo&) = delete;
    CLocalTrackAccessOrlo& operator=(const CLocalTrackAccessOrlo&) = delete;

    void setReporter(TrackReporter* reporter) { messages_.setReporter(reporter); }

    // --- The file side -------------------------------------------------------------------
    // Opens and recognises a track; on failure shows the reason to the reporter, keeps it in
    // the message text and leaves no track open. A ring without a recorded picture opens with a
    // picture count of 0 and no picture times.
    bool open(const std::string& path);
    // Salvage opening (off by default; the viewer keeps it off): a track whose oldest or
    // newest picture cannot be read still opens, without its end times, so that an examiner
    // can walk the pictures that can be read.
    void setSalvage(bool salvage) { salvage_ = salvage; }
    // False after a salvage opening that could not read the end times.
    bool endTimesKnown() const { return endTimesKnown_; }
    void close();
    bool isOpen() const { return file_.isOpen(); }
    // Reads the whole record (when a checksum is wanted) or only its 512-byte header; see
    // TrackFile::readPicture.
    bool readPicture(TrackPosition position, uint8_t* buffer, uint32_t* dataChecksum);
    bool passesCameraFilter(TrackPosition position);
    int pictureCount() const { return file_.pictureCount(); }
    uint64_t recordCapacity() const { return file_.recordCapacity(); }
    const TrackLayout& layout() const { return file_.layout(); }
    const std::string& path() const { return file_.path(); }
    uint64_t fileSize() const { return file_.fileSize(); }
    int64_t first() const { return layout().range.first; }
    int64_t last() const { return layout().range.last; }
    uint32_t slotCount() const { return file_.slotCount(); }
    // The times of the oldest and the newest recorded picture; none without a recorded one.
    const std::optional<CalendarTime>& firstPictureTime() const { return firstTime_; }
    const std::optional<CalendarTime>& lastPictureTime() const { return lastTime_; }

    // --- Messages --------------------------------------------------------------------------
    const char* messageText() const { return messages_.text(); }
    void clearMessageText() { messages_.clear(); }
    // The text for the idle screen, or null when there is nothing to say. While no track is
    // open after a failed open, the reason stays there, whatever later moves cleared.
    const char* statusText();

    // --- Navigation ----------------------------------------------------------------------
    bool initialize();
    bool move(int delta, bool forward) { return navigator_.move(delta, forward); }
    bool moveTo(TrackPosition position, bool forward) {
        return navigator_.moveTo(position, forward);
    }
    bool searchStep() { return navigator_.searchStep(); }
    void setSearch(int64_t targetMs, TrackPosition lower, TrackPosition upper) {
        navigator_.setSearch(targetMs, lower, upper);
    }
    TrackPosition searchLower() const { return navigator_.searchLower(); }
    TrackPosition searchUpper() const { return navigator_.searchUpper(); }
    // See TrackNavigator::takePacingDeadline: the caller waits out the minimum time per
    // picture.
    int64_t takePacingDeadline() { return navigator_.takePacingDeadline(); }
    bool hasPicture() const;
    // The damage decoding found in the picture at the current position, once it was read and
    // decoded; None otherwise. With Rejected no picture is shown (hasPicture is false), the
    // description still names the position, and the idle screen says why.
    PictureDamage pictureDamage() const;
    // The playback engine starts a search without a shown picture.
    void clearPicturePresent() { navigator_.clearPicturePresent(); }
    const PictureInfo& fillPictureInfo();

    TrackPosition currentPosition() const { return navigator_.position(); }
    // The position of the picture shown: moves that end on filtered pictures leave it shown
    // while the current position goes on.
    TrackPosition shownPosition() const { return navigator_.shownPosition(); }
    void setCurrentPosition(TrackPosition position) { navigator_.setPosition(position); }
    bool fieldPairing() const { return navigator_.fieldPairing(); }
    void setFieldPairing(bool on) { navigator_.setFieldPairing(on); }
    uint32_t cameraMask() const { return navigator_.cameraMask(); }
    void setCameraMask(uint32_t mask) { navigator_.setCameraMask(mask); }
    void setDecoderScaleStep(int step) { navigator_.setDecoderScaleStep(step); }
    int decoderScaleStep() const { return navigator_.decoderScaleStep(); }
    void setMinimumTimePerPicture(int milliseconds) {
        navigator_.setMinimumTimePerPicture(milliseconds);
    }
    bool endReached() const { return navigator_.endReached(); }
    void clearEndReached() { navigator_.clearEndReached(); }
    bool lastMoveFiltered() const { return navigator_.lastMoveFiltered(); }
    bool pairShown() const { return navigator_.pairShown(); }

    // --- Image processing hooks ------------------------------------------------------------
    bool beginProcessing();
    void refreshProcessing();
    bool endProcessing();
    // The shown picture as processing shows it (decoded again when processing is off; the
    // caller must hold the engine lock, as this decodes into the decoder's buffer).
    const uint8_t* processedPixels();
    bool processingActive() const { return processingActive_; }
    ImageProcessor& imageProcessor() { return handoff_.processor(); }
    const ImageProcessor& imageProcessor() const { return handoff_.processor(); }

    // --- The shown picture -----------------------------------------------------------------
    // The picture shown now (processed while processing is on).
    const RgbImage& shownPicture() const { return handoff_.shown(); }
    const PictureHeader& currentHeader() const { return file_.first().header; }
    const PictureHeader& partnerHeader() const { return file_.second().header; }
    uint32_t dataChecksum1() const { return file_.first().checksum; }
    uint32_t dataChecksum2() const { return file_.second().checksum; }

private:
    bool failOpen(const char* key);
    bool readEndTimes();

    TrackMessages messages_;
    TrackFile file_;
    PictureHandoff handoff_;
    TrackNavigator navigator_;
    std::array<PictureInfo, 4> infoRing_{};
    int infoIndex_ = 0;
    bool processingActive_ = false;
    bool salvage_ = false;
    bool endTimesKnown_ = false;
    std::string openFailure_; // why the last open failed; empty once a track is open or closed
    std::optional<CalendarTime> firstTime_;
    std::optional<CalendarTime> lastTime_;
};
