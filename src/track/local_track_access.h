// The track reader: opens one track or single-picture file at a time, maps positions to slots,
// reads picture records and headers, moves through the recording with end detection, camera
// filter and field pairing, runs the date and time search in short steps, hands pictures to
// the decode pipeline and describes the shown picture. Not thread-safe: the playback engine
// holds its lock around every call.
#pragma once

#include "base/picture_info.h"
#include "base/rgb_image.h"
#include "base/time_stamp.h"
#include "decode/decode_pipeline.h"
#include "decode/field_codec_decoder.h"
#include "decode/jpeg_picture_decoder.h"
#include "header/picture_header.h"
#include "imaging/image_processor.h"
#include "platform/binary_file.h"
#include "track/track_format.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

using TrackPosition = int32_t;

class CLocalTrackAccessOrlo {
public:
    static constexpr uint32_t kAllCameras = 0x00FFFFFF;
    static constexpr int kMoveAttempts = 20;
    static constexpr int kSearchRounds = 16;

    CLocalTrackAccessOrlo();
    ~CLocalTrackAccessOrlo();
    CLocalTrackAccessOrlo(const CLocalTrackAccessOrlo&) = delete;
    CLocalTrackAccessOrlo& operator=(const CLocalTrackAccessOrlo&) = delete;

    // --- The file side -------------------------------------------------------------------
    // Opens and recognises a track; on failure shows a message box (or leaves the reason in
    // the message text) and leaves no track open.
    bool open(const std::string& path);
    // Salvage opening (off by default; the viewer keeps it off): a track whose oldest or
    // newest picture cannot be read still opens, without its end times, so that an examiner
    // can walk the pictures that can be read.
    void setSalvage(bool salvage) { salvage_ = salvage; }
    // False after a salvage opening that could not read the end times.
    bool endTimesKnown() const { return endTimesKnown_; }
    void close();
    bool isOpen() const { return file_.isOpen(); }

    bool seekPicture(TrackPosition position, bool headerWanted, uint64_t extra);
    // Reads the whole record (when a checksum is wanted) or only its 512-byte header.
    bool readPicture(TrackPosition position, uint8_t* buffer, uint32_t* dataChecksum);
    bool readEndTimes();
    bool passesCameraFilter(TrackPosition position);
    int pictureCount() const;
    // The largest record a read can return (the slot size; F + 4 for a single picture).
    uint64_t recordCapacity() const;

    // Formats into the message text, shows it in a message box with the caption; false.
    bool showError(const char* caption, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Formats into the message text (replacing it) and echoes it to standard output; false.
    bool report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Whether report echoes to standard output (on by default; the command line turns it off
    // so that its own output stays machine-readable).
    void setReportEcho(bool echo) { reportEcho_ = echo; }

    // --- Navigation ----------------------------------------------------------------------
    bool initialize();
    bool step(int delta);
    bool move(int delta, bool forward);
    bool moveTo(TrackPosition position, bool forward);
    bool decodeCurrent(bool pair);
    bool hasPicture() const;
    // The playback engine starts a search without a shown picture.
    void clearPicturePresent() { picturePresent_ = false; }
    const PictureInfo& fillPictureInfo();
    // The text for the idle screen, or null when there is nothing to say.
    const char* statusText();
    // Up to 16 halvings of the date and time search; true while the search goes on.
    bool searchStep();

    // --- Image processing hooks ------------------------------------------------------------
    bool beginProcessing();
    void refreshProcessing();
    bool endProcessing();
    // The shown picture as processing shows it (decoded again when processing is off; the
    // caller must hold the engine lock, as this decodes into the decoder's buffer).
    const uint8_t* processedPixels();
    ImageProcessor& imageProcessor() { return processor_; }

    // --- State the playback engine reads and writes --------------------------------------
    const TrackLayout& layout() const { return layout_; }
    const std::string& path() const { return path_; }
    uint64_t fileSize() const { return fileSize_; }
    TrackPosition currentPosition = 0;
    int decoderScaleStep = 0;
    bool fieldPairing = false;
    int minimumTimePerPicture = 0; // milliseconds
    uint32_t cameraMask = kAllCameras;
    bool endReached = false;
    bool lastMoveFiltered = false;
    int64_t searchTarget = 0; // milliseconds since 1601
    TrackPosition searchLower = 0;
    TrackPosition searchUpper = 0;
    const char* messageText() const { return messageText_; }
    void clearMessageText() { messageText_[0] = '\0'; }
    int64_t first() const { return layout_.range.first; }
    int64_t last() const { return layout_.range.last; }
    uint32_t slotCount() const { return layout_.header.slotCount; }

    // The picture shown now and the one decoded last (the same unless processing is on).
    const RgbImage& shownPicture() const { return shown_; }
    const RgbImage& decodedPicture() const { return decoded_; }
    const PictureHeader& currentHeader() const { return currentHeader_; }
    const PictureHeader& partnerHeader() const { return partnerHeader_; }
    uint32_t dataChecksum1() const { return dataChecksum1_; }
    bool pairShown() const { return pairShown_; }
    bool processingActive() const { return processingActive_; }
    const CalendarTime& firstPictureTime() const { return firstTime_; }
    const CalendarTime& lastPictureTime() const { return lastTime_; }
    FieldCodecDecoder& fieldCodecDecoder() { return fieldCodec_; }

private:
    void failMove();
    bool failOpen(const char* key);
    bool readHeaderInto(TrackPosition position, uint8_t* buffer, PictureHeader& header);
    // Parses a record's header; a header that does not parse reports "cantreadpic".
    bool parseHeader(const uint8_t* buffer, PictureHeader& header);

    char messageText_[512] = {};
    platform::BinaryFile file_;
    std::string path_;
    TrackLayout layout_;
    uint64_t fileSize_ = 0;
    std::unique_ptr<uint8_t[]> buffer1_;
    std::unique_ptr<uint8_t[]> buffer2_;
    uint32_t dataChecksum1_ = 0;
    uint32_t dataChecksum2_ = 0;
    uint32_t usedLength1_ = 0; // data bytes of the records in the buffers, after the cut
    uint32_t usedLength2_ = 0;
    RgbImage shown_;
    RgbImage decoded_;
    PictureHeader currentHeader_;
    PictureHeader partnerHeader_;
    bool picturePresent_ = false;
    std::array<PictureInfo, 4> infoRing_{};
    int infoIndex_ = 0;
    bool singlePicture_ = false;
    bool pairShown_ = false;
    bool processingActive_ = false;
    bool reportEcho_ = true;
    bool salvage_ = false;
    bool endTimesKnown_ = false;
    CalendarTime firstTime_;
    CalendarTime lastTime_;

    FieldCodecDecoder fieldCodec_;
    JpegPictureDecoder jpeg_;
    DecodePipeline pipeline_;
    ImageProcessor processor_;
};
