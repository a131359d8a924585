// The face of the track reader: opening with its end times, the messages, the description of
// the shown picture and the image processing hooks; the rest is done by its parts.
#include "track/local_track_access.h"

#include "base/time_stamp.h"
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

CalendarTime timeOf(const PictureHeader& h) {
    CalendarTime t;
    t.day = h.day;
    t.month = h.month;
    t.year = h.year;
    t.hour = h.hour;
    t.minute = h.minute;
    t.second = h.second;
    t.millisecond = h.milliseconds;
    return t;
}

} // namespace

CLocalTrackAccessOrlo::CLocalTrackAccessOrlo(TrackReporter* reporter)
    : messages_(reporter), file_(messages_), navigator_(file_, messages_, handoff_) {}

bool CLocalTrackAccessOrlo::failOpen(const char* key) {
    if (key != nullptr) {
        messages_.showError(lookupText("this"), "%s", lookupText(key));
    } else {
        // The first or last picture could not be read: the read left its reason in the text.
        if (messages_.text()[0] == '\0') {
            messages_.reportKey("cantreadpic");
        }
        messages_.showText(lookupText("this"));
    }
    close();
    openFailure_ = messages_.text();
    return navigator_.failMove();
}

void CLocalTrackAccessOrlo::close() {
    file_.close();
    openFailure_.clear();
    navigator_.reset();
    infoIndex_ = 0;
    firstTime_.reset();
    lastTime_.reset();
    endTimesKnown_ = false;
    handoff_.processor().clear();
}

bool CLocalTrackAccessOrlo::open(const std::string& path) {
    close();
    messages_.clear();
    if (const char* failure = file_.open(path)) {
        return failOpen(failure);
    }
    navigator_.setCameraMask(kAllCameras);
    endTimesKnown_ = readEndTimes();
    if (!endTimesKnown_) {
        if (!salvage_) {
            return failOpen(nullptr);
        }
        firstTime_.reset();
        lastTime_.reset();
    }
    navigator_.setPosition(0);
    return true;
}

bool CLocalTrackAccessOrlo::readEndTimes() {
    if (pictureCount() == 0) {
        return true; // nothing recorded: no picture times
    }
    PictureRecord& record = file_.first();
    const auto newest = static_cast<TrackPosition>(last() - first());
    navigator_.setPosition(newest);
    if (!file_.readHeader(newest, record.bytes.get(), record.header)) {
        return false;
    }
    lastTime_ = timeOf(record.header);
    navigator_.setPosition(0);
    if (!file_.readHeader(0, record.bytes.get(), record.header)) {
        return false;
    }
    firstTime_ = timeOf(record.header);
    return true;
}

bool CLocalTrackAccessOrlo::readPicture(TrackPosition position, uint8_t* buffer,
                                        uint32_t* dataChecksum) {
    return file_.readPicture(position, buffer, dataChecksum) || navigator_.failMove();
}

bool CLocalTrackAccessOrlo::passesCameraFilter(TrackPosition position) {
    return file_.passesCameraFilter(position, navigator_.cameraMask());
}

bool CLocalTrackAccessOrlo::initialize() {
    navigator_.setDecoderScaleStep(0);
    navigator_.setFieldPairing(false);
    navigator_.reset();
    infoIndex_ = 0;
    processingActive_ = false;
    if (!handoff_.initialize()) {
        messages_.showError(lookupText("this"), "%s", lookupText("nomem"));
        return navigator_.failMove();
    }
    return true;
}

bool CLocalTrackAccessOrlo::hasPicture() const {
    return isOpen() && shownPicture().pixels != nullptr && navigator_.picturePresent();
}

PictureDamage CLocalTrackAccessOrlo::pictureDamage() const {
    return isOpen() && navigator_.picturePresent() ? handoff_.damage() : PictureDamage::None;
}

const PictureInfo& CLocalTrackAccessOrlo::fillPictureInfo() {
    infoIndex_ = (infoIndex_ + 1) % static_cast<int>(infoRing_.size());
    PictureInfo& info = infoRing_[static_cast<size_t>(infoIndex_)];
    info = PictureInfo{};
    info.width = handoff_.decoded().width;
    info.height = handoff_.decoded().height;
    info.damage = pictureDamage();
    // A rejected picture is not shown, but its header, read and parsed, names the position.
    // After moves that ended on filtered pictures the picture shown before stays: the record
    // names its position, not the one the moves stopped at.
    if (hasPicture() || info.damage == PictureDamage::Rejected) {
        const PictureHeader& h = currentHeader();
        const TrackPosition position = shownPosition();
        setField(info.date, formatDate(h.day, h.month, h.year).c_str());
        setField(info.time, formatTime(h.hour, h.minute, h.second).c_str());
        setField(info.milliseconds, formatMilliseconds(h.milliseconds).c_str());
        std::snprintf(info.camera, sizeof info.camera, "%02d: %s", h.cameraNumber + 1,
                      ansiFromOem(h.cameraName).c_str());
        setField(info.info, ansiFromOem(h.infoText).c_str());
        std::snprintf(info.indexText, sizeof info.indexText, "%d", position);
        info.index = position;
        setField(info.serialNumber, ansiFromOem(h.serialNumber).c_str());
        // A frame shows the data of both fields: either one altered marks it.
        const bool partnerModified =
            pairShown() && partnerHeader().modifiedFor(file_.second().checksum);
        info.modified = h.modifiedFor(dataChecksum1()) || partnerModified ? 1 : 0;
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
    if (pictureDamage() == PictureDamage::Rejected) {
        return lookupText("pic-damaged");
    }
    const char* text = messageText();
    if (text[0] == '\0' && !isOpen()) {
        text = openFailure_.c_str();
    }
    if (text[0] == '\0') {
        return nullptr;
    }
    if (lastMoveFiltered()) {
        std::snprintf(display, sizeof display, "%s", text);
    } else {
        std::snprintf(display, sizeof display, "%s\n%s", lookupText("error"), text);
    }
    return display;
}

bool CLocalTrackAccessOrlo::beginProcessing() {
    if (!hasPicture()) {
        return false;
    }
    const bool overlay = handoff_.overlay();
    handoff_.setOverlay(false);
    // Processing starts only on a picture that was really decoded again.
    if (!navigator_.decodeCurrent(pairShown()) || !handoff_.startProcessing()) {
        handoff_.setOverlay(overlay);
        return false;
    }
    processingActive_ = true;
    return true;
}

void CLocalTrackAccessOrlo::refreshProcessing() {
    file_.first().header.setModified(handoff_.processor().hasChanges());
    handoff_.showProcessed();
}

bool CLocalTrackAccessOrlo::endProcessing() {
    processingActive_ = false;
    handoff_.showDecoded();
    handoff_.setOverlay(true);
    return navigator_.decodeCurrent(pairShown());
}

const uint8_t* CLocalTrackAccessOrlo::processedPixels() {
    if (processingActive_) {
        return shownPicture().pixels;
    }
    if (!hasPicture()) {
        return nullptr;
    }
    handoff_.setOverlay(false);
    navigator_.decodeCurrent(pairShown());
    handoff_.setOverlay(true);
    return shownPicture().pixels;
}
