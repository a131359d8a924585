// The navigation side of the track reader: steps with end detection, the camera filter and
// field pairing, the hand-off to the decode pipeline, the search steps, the description of the
// shown picture and the image processing hooks.
#include "track/local_track_access.h"

#include "base/time_stamp.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "text/text.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies text into a fixed field, cut to its size minus one and terminated.
template <size_t N> void setField(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

std::string ansiFromOem(const char* oem) {
    // At most 255 characters pass the conversion.
    return platform::oemToAnsi(std::string_view(oem, strnlen(oem, 255)));
}

} // namespace

bool CLocalTrackAccessOrlo::initialize() {
    decoderScaleStep = 0;
    fieldPairing = false;
    minimumTimePerPicture = 0;
    endReached = false;
    infoIndex_ = 0;
    currentPosition = 0;
    pairShown_ = false;
    processingActive_ = false;
    if (!fieldCodec_.init() || !jpeg_.init()) {
        showError(lookupText("this"), "%s", lookupText("nomem"));
        failMove();
        return false;
    }
    pipeline_.registerDecoder(static_cast<int>(PictureKind::TypedBinary), &fieldCodec_);
    pipeline_.registerDecoder(static_cast<int>(PictureKind::EarlyOrInfo), &jpeg_);
    pipeline_.startPipeline();
    fieldCodec_.setOutputSize(0, 720, 576);
    decoded_.pixels = fieldCodec_.pixels();
    decoded_.width = fieldCodec_.width();
    decoded_.height = fieldCodec_.height();
    decoded_.rowLength = fieldCodec_.rowLength();
    decoded_.formatFlags = fieldCodec_.formatFlags();
    shown_ = decoded_;
    return true;
}

bool CLocalTrackAccessOrlo::step(int delta) {
    endReached = false;
    if (!isOpen()) {
        failMove();
        return false;
    }
    const int64_t t0 = platform::tickMs();
    TrackPosition i = currentPosition;
    const TrackPosition lastSlot = static_cast<TrackPosition>(slotCount() - 1);
    while (delta != 0 && !endReached) {
        int64_t time = 0;
        if (fieldPairing) {
            if (!readHeaderInto(i, buffer1_.get(), currentHeader_)) {
                return false;
            }
            time = currentHeader_.time;
        }
        int counted = 0;
        if (delta > 0) {
            if (i >= lastSlot) {
                report("%s", lookupText("orloerr_last"));
                picturePresent_ = false;
                endReached = true;
            } else {
                ++i;
            }
            counted = 1;
        } else {
            if (i <= 0) {
                report("%s", lookupText("orloerr_first"));
                picturePresent_ = false;
                endReached = true;
            } else {
                --i;
            }
            counted = -1;
        }
        // Skipping the other field of the frame just left does not count as a move.
        if (fieldPairing && !endReached) {
            const bool forwardFromFirst = currentHeader_.firstField && counted > 0;
            const bool backwardFromSecond = !currentHeader_.firstField && counted < 0;
            if (forwardFromFirst || backwardFromSecond) {
                if (!readHeaderInto(i, buffer2_.get(), partnerHeader_)) {
                    return false;
                }
                if (partnerHeader_.time == time + counted) {
                    continue;
                }
            }
        }
        delta -= counted;
    }
    currentPosition = i;
    if (!passesCameraFilter(i)) {
        lastMoveFiltered = true;
        return false;
    }
    if (!readPicture(i, buffer1_.get(), &dataChecksum1_)) {
        report("%s", lookupText("cantreadpic"));
        failMove();
        return false;
    }
    if (!parseHeader(buffer1_.get(), currentHeader_)) {
        return false;
    }
    bool pair = false;
    if (fieldPairing && currentHeader_.fieldPicture) {
        bool read = false;
        if (currentHeader_.firstField) {
            read = readPicture(i + 1, buffer2_.get(), &dataChecksum2_);
            if (read && !parseHeader(buffer2_.get(), partnerHeader_)) {
                return false;
            }
        } else {
            // A second field: its partner is the previous picture, which goes to buffer 1.
            std::memcpy(buffer2_.get(), buffer1_.get(), recordCapacity());
            partnerHeader_ = currentHeader_;
            dataChecksum2_ = dataChecksum1_;
            usedLength2_ = usedLength1_;
            read = readPicture(i > 0 ? i - 1 : 0, buffer1_.get(), &dataChecksum1_);
            if (read && !parseHeader(buffer1_.get(), currentHeader_)) {
                return false;
            }
        }
        pair = read && partnerHeader_.time - currentHeader_.time == 1;
        if (!read && !currentHeader_.firstField) {
            // The failed read may have left buffer 1 half written: take the shown field back.
            std::memcpy(buffer1_.get(), buffer2_.get(), recordCapacity());
            currentHeader_ = partnerHeader_;
            dataChecksum1_ = dataChecksum2_;
            usedLength1_ = usedLength2_;
        }
    }
    pairShown_ = pair;
    if (!decodeCurrent(pair)) {
        failMove();
        return false;
    }
    const int64_t elapsed = platform::tickMs() - t0;
    if (elapsed < minimumTimePerPicture) {
        platform::sleepMs(static_cast<int>(minimumTimePerPicture - elapsed));
    }
    picturePresent_ = true;
    lastMoveFiltered = false;
    return true;
}

bool CLocalTrackAccessOrlo::move(int delta, bool forward) {
    bool result = step(delta);
    for (int calls = 1; !result && lastMoveFiltered && !endReached && calls < kMoveAttempts;
         ++calls) {
        result = step(forward ? 1 : -1);
    }
    return result;
}

bool CLocalTrackAccessOrlo::moveTo(TrackPosition position, bool forward) {
    currentPosition = position;
    return move(0, forward);
}

bool CLocalTrackAccessOrlo::decodeCurrent(bool pair) {
    if (!isOpen()) {
        return false;
    }
    // Record lengths come from the cut data lengths, never from the raw length words.
    size_t length = kRecordDataOffset + usedLength1_;
    if (pair) {
        const size_t second = kRecordDataOffset + usedLength2_;
        std::memcpy(buffer1_.get() + length, buffer2_.get(), second);
        length += second;
    }
    if (!pipeline_.submitPicture(1, buffer1_.get(), length)) {
        return true; // no room for the copy: the picture is skipped
    }
    pipeline_.setRequestedOutput(64, 48, 192, decoderScaleStep);
    while (pipeline_.hasPendingPicture()) {
        processor_.clear();
        RgbImage image;
        if (!pipeline_.decodeNext(image)) {
            report("%s", lookupText("decompresserror"));
            failMove();
            return false;
        }
        decoded_ = image;
        shown_ = image;
    }
    return true;
}

bool CLocalTrackAccessOrlo::hasPicture() const {
    return isOpen() && shown_.pixels != nullptr && picturePresent_;
}

const PictureInfo& CLocalTrackAccessOrlo::fillPictureInfo() {
    infoIndex_ = (infoIndex_ + 1) % static_cast<int>(infoRing_.size());
    PictureInfo& info = infoRing_[static_cast<size_t>(infoIndex_)];
    info = PictureInfo{};
    info.width = decoded_.width;
    info.height = decoded_.height;
    if (hasPicture()) {
        const PictureHeader& h = currentHeader_;
        setField(info.date, formatDate(h.day, h.month, h.year).c_str());
        setField(info.time, formatTime(h.hour, h.minute, h.second).c_str());
        setField(info.milliseconds, formatMilliseconds(h.milliseconds).c_str());
        std::snprintf(info.camera, sizeof info.camera, "%02d: %s", h.cameraNumber + 1,
                      ansiFromOem(h.cameraName).c_str());
        setField(info.info, ansiFromOem(h.infoText).c_str());
        std::snprintf(info.indexText, sizeof info.indexText, "%d", currentPosition);
        info.index = currentPosition;
        setField(info.serialNumber, ansiFromOem(h.serialNumber).c_str());
        info.modified = h.modifiedFor(dataChecksum1_) ? 1 : 0;
        setField(info.marker, h.pictureType == 1 ? "A" : "");
    } else {
        setField(info.date, kNoDateText);
        setField(info.time, kNoTimeText);
        std::snprintf(info.camera, sizeof info.camera, "%s    -", lookupText("camera"));
        setField(info.indexText, "-");
    }
    return info;
}

const char* CLocalTrackAccessOrlo::statusText() {
    static thread_local char display[600];
    if (messageText_[0] == '\0') {
        return nullptr;
    }
    if (lastMoveFiltered) {
        std::snprintf(display, sizeof display, "%s", messageText_);
    } else {
        std::snprintf(display, sizeof display, "%s\n%s", lookupText("error"), messageText_);
    }
    return display;
}

bool CLocalTrackAccessOrlo::searchStep() {
    for (int round = 0; round < kSearchRounds; ++round) {
        const uint32_t sum =
            static_cast<uint32_t>(searchLower) + static_cast<uint32_t>(searchUpper);
        const auto mid = static_cast<TrackPosition>(sum >> 1);
        currentPosition = mid;
        if (!readPicture(mid, buffer1_.get(), nullptr) ||
            currentHeader_.parse(buffer1_.get(), kPictureHeaderBytes) != kHeaderOk) {
            report("%s", lookupText("cantreadpic"));
            return false;
        }
        const int64_t t = currentHeader_.time;
        bool finished = false;
        if (static_cast<int64_t>(searchUpper) - searchLower == 1) {
            finished = true;
            if (t >= searchTarget) {
                currentPosition = searchLower;
                searchUpper = searchLower;
            } else {
                currentPosition = searchUpper;
                searchLower = searchUpper;
            }
        } else if (t > searchTarget) {
            searchUpper = mid;
        } else {
            searchLower = mid;
        }
        if (searchLower == searchUpper || finished) {
            move(0, true);
            return false;
        }
    }
    return true;
}

bool CLocalTrackAccessOrlo::beginProcessing() {
    if (!hasPicture()) {
        return false;
    }
    const bool overlay = pipeline_.overlay();
    pipeline_.setOverlay(false);
    // Processing starts only on a picture that was really decoded again.
    if (!decodeCurrent(pairShown_) || decoded_.pixels == nullptr ||
        !processor_.start(ImageProcessor::kDefaultZoomFactor, ImageProcessor::kDefaultZoomLimit,
                          decoded_.pixels, decoded_.width, decoded_.rowLength, decoded_.height,
                          4)) {
        pipeline_.setOverlay(overlay);
        return false;
    }
    processingActive_ = true;
    return true;
}

void CLocalTrackAccessOrlo::refreshProcessing() {
    currentHeader_.setModified(processor_.hasChanges());
    RgbImage output = processor_.output();
    if (output.pixels != nullptr) {
        output.formatFlags |= decoded_.formatFlags & RgbImage::FieldPicture;
        shown_ = output;
    }
}

bool CLocalTrackAccessOrlo::endProcessing() {
    processingActive_ = false;
    shown_ = decoded_;
    pipeline_.setOverlay(true);
    return decodeCurrent(pairShown_);
}

const uint8_t* CLocalTrackAccessOrlo::processedPixels() {
    if (processingActive_) {
        return shown_.pixels;
    }
    if (!hasPicture()) {
        return nullptr;
    }
    pipeline_.setOverlay(false);
    decodeCurrent(pairShown_);
    pipeline_.setOverlay(true);
    return shown_.pixels;
}
