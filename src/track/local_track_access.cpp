// The file side of the track reader: opening and recognising, positioning, reading records
// and headers, the end times and the camera filter.
#include "track/local_track_access.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "base/time_stamp.h"
#include "platform/message_box.h"
#include "text/text.h"

#include <cstdio>
#include <cstring>
#include <new>

CLocalTrackAccessOrlo::CLocalTrackAccessOrlo() {
    decoded_.width = 696;
    decoded_.height = 576;
}

CLocalTrackAccessOrlo::~CLocalTrackAccessOrlo() = default;

bool CLocalTrackAccessOrlo::showError(const char* caption, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(messageText_, sizeof messageText_, format, arguments);
    va_end(arguments);
    platform::showMessageBox(caption, messageText_, platform::MessageIcon::Error);
    return false;
}

bool CLocalTrackAccessOrlo::report(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::snprintf(messageText_, sizeof messageText_, "%s", text);
    if (reportEcho_) {
        std::printf("%s\n", messageText_);
    }
    return false;
}

void CLocalTrackAccessOrlo::failMove() {
    lastMoveFiltered = false;
    picturePresent_ = false;
}

bool CLocalTrackAccessOrlo::failOpen(const char* key) {
    if (key != nullptr) {
        showError(lookupText("this"), "%s", lookupText(key));
    }
    close();
    failMove();
    return false;
}

void CLocalTrackAccessOrlo::close() {
    file_.close();
    buffer1_.reset();
    buffer2_.reset();
    currentPosition = 0;
    minimumTimePerPicture = 0;
    endReached = false;
    picturePresent_ = false;
    infoIndex_ = 0;
    singlePicture_ = false;
    dataChecksum1_ = 0;
    dataChecksum2_ = 0;
    usedLength1_ = 0;
    usedLength2_ = 0;
    pairShown_ = false;
    layout_ = TrackLayout{};
    fileSize_ = 0;
    endTimesKnown_ = false;
    processor_.clear();
}

bool CLocalTrackAccessOrlo::open(const std::string& path) {
    close();
    path_ = path;
    if (!file_.open(path)) {
        return failOpen("cantopentrack");
    }
    fileSize_ = file_.size();
    uint8_t head[kTrackHeadBytes];
    if (file_.read(head, sizeof head) != sizeof head) {
        return failOpen("invalidtrack");
    }
    uint32_t trailer = 0;
    if (needsTrailer(head, fileSize_)) {
        uint8_t last[4];
        const uint64_t remembered = file_.position();
        if (!file_.seek(fileSize_ - 4) || file_.read(last, sizeof last) != sizeof last) {
            return failOpen("cantopentrack");
        }
        file_.seek(remembered);
        trailer = readLe32(last);
    }
    const std::optional<TrackLayout> layout = recognizeTrack(head, fileSize_, trailer);
    if (!layout) {
        return failOpen("invalidtrack");
    }
    layout_ = *layout;
    singlePicture_ = layout_.form == TrackForm::SinglePicture;
    // A single picture's record becomes F + 4 bytes when rearranged; buffer 1 holds two
    // records of either kind for a field pair.
    const uint64_t record = recordCapacity();
    buffer1_.reset(new (std::nothrow) uint8_t[record * 2]);
    buffer2_.reset(new (std::nothrow) uint8_t[record]);
    if (!buffer1_ || !buffer2_) {
        return failOpen("nomem");
    }
    cameraMask = kAllCameras;
    endTimesKnown_ = readEndTimes();
    if (!endTimesKnown_) {
        if (!salvage_) {
            return failOpen(nullptr);
        }
        firstTime_ = CalendarTime{};
        lastTime_ = CalendarTime{};
    }
    currentPosition = 0;
    return true;
}

bool CLocalTrackAccessOrlo::seekPicture(TrackPosition position, bool headerWanted, uint64_t extra) {
    if (position >= -63 && position <= -1) {
        position = 0;
    }
    const uint32_t slot = slotOfPosition(layout_, position);
    uint64_t offset = slotOffset(layout_, slot) + extra;
    if (singlePicture_ && headerWanted) {
        offset += layout_.headerOffset;
    }
    if (!file_.seek(offset)) {
        report("%s", lookupText("poserror"));
        failMove();
        return false;
    }
    return true;
}

uint64_t CLocalTrackAccessOrlo::recordCapacity() const {
    return singlePicture_ ? layout_.slotSize + 4 : layout_.slotSize;
}

bool CLocalTrackAccessOrlo::readPicture(TrackPosition position, uint8_t* buffer,
                                        uint32_t* dataChecksum) {
    if (!isOpen() || buffer == nullptr) {
        failMove();
        return false;
    }
    const bool whole = dataChecksum != nullptr;
    const uint64_t length = whole ? layout_.slotSize : kPictureHeaderBytes;
    if (!seekPicture(position, !whole && singlePicture_, 0)) {
        return false;
    }
    if (file_.read(buffer, length) != length) {
        report("%s", lookupText("cantreadpic"));
        failMove();
        return false;
    }
    if (!whole) {
        return true;
    }
    if (singlePicture_) {
        // Header to the front, then the data length F - 512, then the data (marker included).
        const uint64_t dataBytes = layout_.slotSize - kPictureHeaderBytes;
        uint8_t header[kPictureHeaderBytes];
        std::memcpy(header, buffer + dataBytes, kPictureHeaderBytes);
        std::memmove(buffer + kRecordDataOffset, buffer, dataBytes);
        std::memcpy(buffer, header, kPictureHeaderBytes);
        writeLe32(buffer + kPictureHeaderBytes, static_cast<uint32_t>(dataBytes));
    }
    const std::optional<uint32_t> used =
        usableDataLength(recordDataLength(buffer), recordCapacity());
    if (!used) {
        failMove();
        return false;
    }
    *dataChecksum = crc32Bzip2(buffer + kRecordDataOffset, *used);
    (buffer == buffer2_.get() ? usedLength2_ : usedLength1_) = *used;
    return true;
}

bool CLocalTrackAccessOrlo::readHeaderInto(TrackPosition position, uint8_t* buffer,
                                           PictureHeader& header) {
    return readPicture(position, buffer, nullptr) && parseHeader(buffer, header);
}

bool CLocalTrackAccessOrlo::parseHeader(const uint8_t* buffer, PictureHeader& header) {
    if (header.parse(buffer, kPictureHeaderBytes) != kHeaderOk) {
        report("%s", lookupText("cantreadpic"));
        failMove();
        return false;
    }
    return true;
}

bool CLocalTrackAccessOrlo::readEndTimes() {
    const auto keep = [](const PictureHeader& h, CalendarTime& t) {
        t.day = h.day;
        t.month = h.month;
        t.year = h.year;
        t.hour = h.hour;
        t.minute = h.minute;
        t.second = h.second;
        t.millisecond = h.milliseconds;
    };
    currentPosition = static_cast<TrackPosition>(last() - first());
    if (!readHeaderInto(currentPosition, buffer1_.get(), currentHeader_)) {
        return false;
    }
    keep(currentHeader_, lastTime_);
    currentPosition = 0;
    if (!readHeaderInto(0, buffer1_.get(), currentHeader_)) {
        return false;
    }
    keep(currentHeader_, firstTime_);
    return true;
}

bool CLocalTrackAccessOrlo::passesCameraFilter(TrackPosition position) {
    if (!seekPicture(position, true, 48)) {
        return true;
    }
    uint8_t camera = 0;
    if (file_.read(&camera, 1) != 1) {
        return true;
    }
    return (cameraMask >> (camera % 32) & 1u) != 0;
}

int CLocalTrackAccessOrlo::pictureCount() const {
    return isOpen() ? static_cast<int>(last() - first() + 1) : 0;
}
