/*
 * Recognises the file form from its first bytes and works out where each slot lies. The
 * single-picture form is tried first, then the version-5 header, then the early one, and the first
 * match fills the TrackLayout. The slot functions then do arithmetic on that layout alone, relying
 * on the header readers having refused a slot size or slot count of zero.
 */
#include "track/track_format.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "base/log.h"

#include <algorithm>

namespace {

// The 96 header bytes start at file offset 4; these are file offsets.
const uint8_t* at(const uint8_t* header96, size_t fileOffset) {
    // File offset 56, for example, is index 52 of the header bytes; offsets below 4 lie before the
    // array.
    return header96 + (fileOffset - kTrackPrefixBytes);
}

} // namespace

std::optional<TrackHeaderFields> readTrackHeaderV5(const uint8_t* header96) {
    // The stored sum at offset 6 lies just before the 92 bytes it covers.
    if (crc16Umts(at(header96, 8), 92) != readLe16(at(header96, 6))) {
        return std::nullopt;
    }
    const uint16_t version = readLe16(at(header96, 8));
    if (version != 5 && version != 6) {
        return std::nullopt;
    }
    const uint64_t slotCount = readLe64(at(header96, 16));
    const uint64_t writeIndex = readLe64(at(header96, 40));
    // Checked while still 64 bits wide, because the casts below would cut a larger value to a
    // plausible smaller one.
    if (slotCount > kPositionLimit || writeIndex > kPositionLimit) {
        logMessage("CLocalTrackAccessOrlo::readTrackHdr5 Integer range exceeded!!!!\n");
        return std::nullopt;
    }
    TrackHeaderFields fields;
    fields.slotSizeKiB = readLe16(at(header96, 56));
    fields.slotCount = static_cast<uint32_t>(slotCount);
    fields.flags = readLe32(at(header96, 48));
    fields.writeIndex = static_cast<uint32_t>(writeIndex);
    if (fields.slotSizeKiB == 0 || fields.slotCount == 0) {
        return std::nullopt;
    }
    return fields;
}

std::optional<TrackHeaderFields> readTrackHeaderEarly(const uint8_t* header96) {
    // The 94 bytes end at offset 97 and the check value is at 99, so the byte at 98 is neither
    // covered nor compared.
    if (earlyHeaderCheck(at(header96, 4), 94) != *at(header96, 99)) {
        return std::nullopt;
    }
    TrackHeaderFields fields;
    fields.slotSizeKiB = readLe16(at(header96, 12));
    fields.slotCount = readLe32(at(header96, 14));
    fields.flags = readLe32(at(header96, 26));
    fields.writeIndex = readLe32(at(header96, 30));
    if (fields.slotSizeKiB == 0 || fields.slotCount == 0 || fields.slotCount > kPositionLimit ||
        fields.writeIndex > kPositionLimit) {
        return std::nullopt;
    }
    return fields;
}

// With 100 slots and write index 30, a wrapped ring gives first 30, last 129 and count 100,
// position 0 being slot 30 and position 99 slot 29. Unwrapped it gives 0 to 29, count 30. The slot
// count must not be 0, or the clamp would wrap around.
RecordedRange recordedRange(uint32_t slotCount, uint32_t writeIndex, bool wrapped) {
    RecordedRange range;
    range.writeIndex = writeIndex >= slotCount ? slotCount - 1 : writeIndex;
    if (wrapped) {
        range.first = range.writeIndex;
        range.last = static_cast<int64_t>(range.writeIndex) + slotCount - 1;
    } else {
        range.first = 0;
        // The signed 64-bit cast lets write index 0 give last = -1 and so count 0.
        range.last = static_cast<int64_t>(range.writeIndex) - 1;
    }
    range.count = range.last - range.first + 1;
    return range;
}

bool needsTrailer(const uint8_t* head100, uint64_t fileSize) {
    return fileSize < kSinglePictureSizeLimit && readLe32(head100) == kSinglePictureMarker;
}

std::optional<TrackLayout> recognizeTrack(const uint8_t* head100, uint64_t fileSize,
                                          uint32_t trailer) {
    TrackLayout layout;
    layout.prefix = readLe32(head100);
    // The trailer means something only when needsTrailer holds, so that is tested again here. The
    // minimum size also keeps the header offset below from wrapping under zero.
    if (needsTrailer(head100, fileSize) && trailer == kSinglePictureTrailer &&
        fileSize >= kRecordDataOffset) {
        layout.form = TrackForm::SinglePicture;
        layout.header.slotCount = 1;
        layout.slotSize = fileSize;
        layout.slotAreaStart = 0;
        layout.headerOffset = fileSize - kPictureHeaderBytes;
        layout.range.first = 0;
        layout.range.last = 0;
        layout.range.count = 1;
        return layout;
    }
    const uint8_t* header96 = head100 + kTrackPrefixBytes;
    std::optional<TrackHeaderFields> fields = readTrackHeaderV5(header96);
    layout.form = TrackForm::Version5;
    if (!fields) {
        fields = readTrackHeaderEarly(header96);
        layout.form = TrackForm::Early;
    }
    if (!fields) {
        return std::nullopt;
    }
    layout.header = *fields;
    layout.slotSize = static_cast<uint64_t>(fields->slotSizeKiB) * 1024;
    // Widened before adding, so that a prefix near the 32-bit limit does not wrap to a small
    // offset. A prefix of 96 puts slot 0 at offset 100, right behind the track header.
    layout.slotAreaStart = static_cast<uint64_t>(layout.prefix) + kTrackPrefixBytes;
    layout.wrapped = (fields->flags & kWrappedFlag) != 0;
    layout.range = recordedRange(fields->slotCount, fields->writeIndex, layout.wrapped);
    return layout;
}

uint32_t slotOfPosition(const TrackLayout& layout, int32_t position) {
    const uint32_t sum =
        static_cast<uint32_t>(layout.range.first) + static_cast<uint32_t>(position);
    // With first = 30 and 100 slots, position 80 gives 110 and so slot 10.
    return sum % layout.header.slotCount;
}

uint64_t slotOffset(const TrackLayout& layout, uint32_t slot) {
    return layout.slotAreaStart + static_cast<uint64_t>(slot) * layout.slotSize;
}

uint64_t slotsInFile(const TrackLayout& layout, uint64_t fileSize) {
    // Keeps the unsigned subtraction below from wrapping and the division from meeting zero.
    if (fileSize <= layout.slotAreaStart || layout.slotSize == 0) {
        return 0;
    }
    const uint64_t area = fileSize - layout.slotAreaStart;
    // Rounds up to count a slot that is only begun: 199900 bytes of 65536-byte slots hold three
    // whole ones and part of a fourth, giving 4.
    return std::min<uint64_t>(layout.header.slotCount,
                              (area + layout.slotSize - 1) / layout.slotSize);
}
