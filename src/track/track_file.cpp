/*
 * Opens a track or single-picture file, then turns positions into file offsets and reads headers
 * or whole records from there. Opening recognises the layout, and the seeks, capacities and length
 * checks afterwards rest on it, so open must succeed before anything is read. Both file forms
 * leave readPicture in one record layout: header, length word, data. A read moves the shared file
 * position, so each starts with its own seek.
 */
#include "track/track_file.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "text/text.h"

#include <cstring>
#include <new>

// Closing first means that a failed open leaves no layout, size or buffers behind; only path_
// keeps the name that was tried.
const char* TrackFile::fail(const char* key) {
    close();
    return key;
}

// Frees both record buffers, so pointers taken from them end here. The default layout has slot
// count 0, which makes seekPicture refuse.
void TrackFile::close() {
    file_.close();
    first_ = PictureRecord{};
    second_ = PictureRecord{};
    layout_ = TrackLayout{};
    fileSize_ = 0;
}

const char* TrackFile::open(const std::string& path) {
    close();
    path_ = path;
    if (!file_.open(path)) {
        return fail("cantopentrack");
    }
    fileSize_ = file_.size();
    uint8_t head[kTrackHeadBytes];
    if (file_.read(head, sizeof head) != sizeof head) {
        return fail("invalidtrack");
    }
    // Stays 0 when the last bytes are not needed; recognition then ignores it.
    uint32_t trailer = 0;
    if (needsTrailer(head, fileSize_)) {
        uint8_t last[4];
        const uint64_t remembered = file_.position();
        if (!file_.seek(fileSize_ - 4) || file_.read(last, sizeof last) != sizeof last) {
            return fail("cantopentrack");
        }
        file_.seek(remembered);
        trailer = readLe32(last);
    }
    const std::optional<TrackLayout> layout = recognizeTrack(head, fileSize_, trailer);
    if (!layout) {
        return fail("invalidtrack");
    }
    layout_ = *layout;
    // A single picture's record becomes F + 4 bytes when rearranged; buffer 1 holds two
    // records of either kind for a field pair.
    const uint64_t record = recordCapacity();
    // The nothrow form gives null instead of throwing, which the check below turns into "nomem".
    // With 64 KiB slots the buffers take 128 KiB and 64 KiB.
    first_.bytes.reset(new (std::nothrow) uint8_t[record * 2]);
    second_.bytes.reset(new (std::nothrow) uint8_t[record]);
    if (!first_.bytes || !second_.bytes) {
        return fail("nomem");
    }
    return nullptr;
}

int TrackFile::pictureCount() const {
    return isOpen() ? static_cast<int>(layout_.range.count) : 0;
}

uint64_t TrackFile::recordCapacity() const {
    // The file has no length word, so the rearranged record grows by one: F = 20000 gives 512 + 4
    // + 19488 = 20004 bytes.
    return singlePicture() ? layout_.slotSize + 4 : layout_.slotSize;
}

uint64_t TrackFile::slotStart(TrackPosition position) const {
    if (position >= -63 && position <= -1) {
        position = 0;
    }
    return slotOffset(layout_, slotOfPosition(layout_, position));
}

bool TrackFile::seekPicture(TrackPosition position, bool headerWanted, uint64_t extra) {
    // The slot count is the divisor in slotOfPosition, so zero must be refused before slotStart
    // runs. No message is set here.
    if (!isOpen() || slotCount() == 0) {
        return false;
    }
    uint64_t offset = slotStart(position) + extra;
    if (singlePicture() && headerWanted) {
        offset += layout_.headerOffset;
    }
    if (!file_.seek(offset)) {
        return messages_.reportKey("poserror");
    }
    return true;
}

bool TrackFile::readPicture(TrackPosition position, uint8_t* buffer, uint32_t* checksum,
                            uint32_t* usedLength) {
    if (!isOpen() || buffer == nullptr) {
        return false;
    }
    const bool whole = checksum != nullptr;
    if (whole && singlePicture()) {
        return readSinglePicture(buffer, checksum, usedLength);
    }
    // A whole single picture has already returned above, so for that form only the header at the
    // end of the file is wanted here. In a track the header opens the slot.
    if (!seekPicture(position, singlePicture(), 0)) {
        return false;
    }
    // The header and the length word first: only the data they announce is read, so that an
    // empty slot, or one of a sparse track, costs one small read.
    const uint64_t first = whole ? kRecordDataOffset : kPictureHeaderBytes;
    if (file_.read(buffer, first) != first) {
        return messages_.reportKey("cantreadpic");
    }
    if (!whole) {
        return true;
    }
    if (slotStart(position) + layout_.slotSize > fileSize_) {
        // A slot cut short by the end of the file is unreadable, however short its data.
        return messages_.reportKey("cantreadpic");
    }
    const std::optional<uint32_t> used =
        usableDataLength(recordDataLength(buffer), recordCapacity());
    if (!used) {
        return false;
    }
    // No seek is needed: the first read stopped right behind the length word, where the data
    // begins.
    if (file_.read(buffer + kRecordDataOffset, *used) != *used) {
        return messages_.reportKey("cantreadpic");
    }
    *checksum = crc32Bzip2(buffer + kRecordDataOffset, *used);
    if (usedLength != nullptr) {
        *usedLength = *used;
    }
    return true;
}

// The file holds the data first and the header last. The buffer must have room for recordCapacity
// bytes, four more than are read from the file.
bool TrackFile::readSinglePicture(uint8_t* buffer, uint32_t* checksum, uint32_t* usedLength) {
    if (!seekPicture(0, false, 0)) {
        return false;
    }
    if (file_.read(buffer, layout_.slotSize) != layout_.slotSize) {
        return messages_.reportKey("cantreadpic");
    }
    // Header to the front, then the data length F - 512, then the data (marker included).
    const uint64_t dataBytes = layout_.slotSize - kPictureHeaderBytes;
    uint8_t header[kPictureHeaderBytes];
    // The header must be saved before the data moves: with F = 20000 it lies at 19488 to 19999,
    // and the moved data covers 516 to 20003.
    std::memcpy(header, buffer + dataBytes, kPictureHeaderBytes);
    // Source and destination overlap, hence memmove. The header and length word may be written
    // only afterwards, since the front of the buffer still holds data until then.
    std::memmove(buffer + kRecordDataOffset, buffer, dataBytes);
    std::memcpy(buffer, header, kPictureHeaderBytes);
    writeLe32(buffer + kPictureHeaderBytes, static_cast<uint32_t>(dataBytes));
    const std::optional<uint32_t> used =
        usableDataLength(recordDataLength(buffer), recordCapacity());
    if (!used) {
        return false;
    }
    *checksum = crc32Bzip2(buffer + kRecordDataOffset, *used);
    if (usedLength != nullptr) {
        *usedLength = *used;
    }
    return true;
}

// The used length and checksum are set only once all data is read. After a failed read they still
// describe the earlier record while the buffer may already hold new bytes, so the record counts
// only when this returns true.
bool TrackFile::readRecord(TrackPosition position, PictureRecord& record) {
    return readPicture(position, record.bytes.get(), &record.checksum, &record.usedLength) &&
           parseHeader(record.bytes.get(), record.header);
}

bool TrackFile::readHeader(TrackPosition position, uint8_t* buffer, PictureHeader& header) {
    return readPicture(position, buffer, nullptr) && parseHeader(buffer, header);
}

bool TrackFile::parseHeader(const uint8_t* buffer, PictureHeader& header) {
    if (header.parse(buffer, kPictureHeaderBytes) != kHeaderOk) {
        return messages_.reportKey("cantreadpic");
    }
    return true;
}

bool TrackFile::passesCameraFilter(TrackPosition position, uint32_t cameraMask) {
    // A failed seek still leaves its "poserror" text although the slot passes; a failed read of
    // the byte below leaves none.
    if (!seekPicture(position, true, kCameraByteOffset)) {
        return true;
    }
    uint8_t camera = 0;
    if (file_.read(&camera, 1) != 1) {
        return true;
    }
    // Camera numbers share the mask's 32 bits, so camera 35 is admitted by bit 3, the same as
    // camera 3.
    return (cameraMask >> (camera % 32) & 1u) != 0;
}
