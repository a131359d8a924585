/*
 * Decodes a picture header into the fields of PictureHeader and reports a result code. parse tries
 * the forms in turn: SNAKE text, an INFO chunk list, and otherwise a fixed-size binary record that
 * is either typed or early. The readers also reset fields that their form does not carry, so that
 * an object can be parsed into again; a refused header may leave old and new values mixed, which
 * is why kind() looks at result first. Calendar fields and the millisecond time are kept in step
 * by a conversion whose direction depends on which of them the form stores.
 */
#include "header/picture_header.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "base/time_stamp.h"
#include "header/cell_overlay.h"
#include "header/tag_list_reader.h"

#include <cstring>

namespace {

constexpr size_t kMinimumBytes = 6;
constexpr size_t kSnakeValueOffsets[2] = {5, 9};
constexpr uint32_t kInfoWord = 0x4F464E49; // "INFO"
constexpr size_t kInfoBodyOffset = 8;
constexpr int kMaxInfoText = 71;
// Milliseconds from 1601 to the end of the year 30827, the range of calendar conversions.
constexpr int64_t kLastConvertibleMs = 922314988799999LL;

// Copies the text at source into destination: up to its NUL, at most maxChars characters and
// never from offset limit on; destination is NUL-terminated.
void copyText(char* destination, const uint8_t* source, size_t maxChars, size_t limit) {
    size_t count = 0;
    // The limit is tested before the byte is read; destination needs room for maxChars + 1
    // characters.
    while (count < maxChars && count < limit && source[count] != 0) {
        destination[count] = static_cast<char>(source[count]);
        ++count;
    }
    destination[count] = '\0';
}

int8_t signedByte(uint8_t b) {
    return static_cast<int8_t>(b);
}

// Reads the date and time bytes at offsets 1 to 6 (hour, minute, day, month, year - 1900,
// second) shared by both binary forms.
void readDateBytes(const uint8_t* h, PictureHeader& header) {
    header.hour = signedByte(h[1]);
    header.minute = signedByte(h[2]);
    header.day = signedByte(h[3]);
    header.month = signedByte(h[4]);
    // The byte is signed: 126 gives 2026, but 200 reads as -56 and gives 1844.
    header.year = static_cast<int16_t>(1900 + signedByte(h[5]));
    header.second = signedByte(h[6]);
}

bool isTypedType(uint16_t type) {
    return type == kHeaderType119 || type == kHeaderType375;
}

// Appends the text value of one record to the info text, never beyond kMaxInfoText
// characters, followed by a space while the text is shorter than that.
void appendInfoValue(char* text, size_t& used, const uint8_t* value, size_t length) {
    // "AB" and then "C" build "AB C ". text must hold kMaxInfoText + 1 characters, as the NUL may
    // land at index 71.
    size_t count = 0;
    while (count < length && value[count] != 0 && used < kMaxInfoText) {
        text[used++] = static_cast<char>(value[count++]);
    }
    if (used < kMaxInfoText) {
        text[used++] = ' ';
    }
    text[used] = '\0';
}

} // namespace

int PictureHeader::parse(const uint8_t* buffer, size_t available) {
    // The result is kept even for a refused buffer, since kind() judges the last parse by it.
    result = readForm(buffer, available);
    return result;
}

int PictureHeader::readForm(const uint8_t* buffer, size_t available) {
    if (!buffer) {
        return kHeaderNoBuffer;
    }
    // Only an INFO header can set this again; otherwise an early header parsed after an MPEG-2 one
    // would be reported as Mpeg2.
    mpeg2 = false;
    if (available < kMinimumBytes) {
        return kHeaderTooShort;
    }
    if (std::memcmp(buffer, "SNAKE", 5) == 0) {
        readSnake(buffer, available);
        return kHeaderOk;
    }
    if (readLe32(buffer) == kInfoWord) {
        return readInfo(buffer, available);
    }
    if (available < kPictureHeaderBytes) {
        return kHeaderBinaryTooShort;
    }
    headerVersion = readLe16(buffer + 500);
    headerType = readLe16(buffer + 38);
    fieldPicture = false;
    firstField = false;
    extraValueCount = 0;
    tagBlockPresent = false;
    snake = false;
    typedBinary = isTypedType(headerType);
    return typedBinary ? readTyped(buffer) : readEarly(buffer);
}

int PictureHeader::readTyped(const uint8_t* h) {
    if (headerVersion > 1) {
        return kHeaderBadVersion;
    }
    // The check covers the 502 bytes before it, the version word at 500 included. Version 0 is
    // accepted without a check.
    if (headerVersion == 1 && crc16Umts(h, 502) != readLe16(h + 502)) {
        return kHeaderBadCheck;
    }
    readTypedCommon(h);
    if (headerVersion == 1) {
        fieldPicture = (h[499] & 0x04) != 0;
        firstField = (h[499] & 0x01) != 0;
        // Must follow readTypedCommon, which fills infoText and extraText as plain text; the tag
        // block replaces both.
        if (h[128] == 2) {
            readTagBlock(h);
        }
        const uint16_t count = readLe16(h + 368);
        // A count beyond the array is taken as no values at all, not cut to the maximum.
        extraValueCount = count > kMaxExtraValues ? 0 : count;
        for (uint32_t i = 0; i < extraValueCount; ++i) {
            extraValues[i] = readLe32(h + 370 + 4 * i);
        }
    }
    return kHeaderOk;
}

PictureKind PictureHeader::kind() const {
    if (result != kHeaderOk) {
        return PictureKind::Unreadable;
    }
    if (typedBinary) {
        return PictureKind::TypedBinary;
    }
    if (snake) {
        return PictureKind::Snake;
    }
    return mpeg2 ? PictureKind::Mpeg2 : PictureKind::EarlyOrInfo;
}

PictureKind PictureHeader::kindOf(const uint8_t* buffer, size_t available) {
    parse(buffer, available);
    return kind();
}

bool PictureHeader::modifiedFor(uint32_t computedDataChecksum) const {
    // Zero stands for a checksum that is not known, so it proves no change; the flag from the
    // header then decides.
    if (!typedBinary || computedDataChecksum == 0 || storedDataChecksum == 0) {
        return modified;
    }
    return modified || computedDataChecksum != storedDataChecksum;
}

void PictureHeader::setModified(bool raise) {
    // Passing false returns to the state read from the header and cannot clear a mark stored
    // there.
    modified = raise || modifiedAsStored;
}

const uint8_t* PictureHeader::tagBlock() const {
    // The block lives in extraText, so the pointer is good until the next parse or the end of the
    // object.
    return tagBlockPresent ? reinterpret_cast<const uint8_t*>(extraText) : nullptr;
}

void PictureHeader::setTimeFromLocalFields() {
    TimeStamp stamp;
    // milliseconds must be set before this call along with the calendar fields. Fields that cannot
    // be converted give time 0, with timeConverted telling it from a real 0.
    timeConverted = stamp.setLocal(day, month, year, hour, minute, second, milliseconds, false);
    time = timeConverted ? stamp.toMs() : 0;
    timeStored = true;
}

void PictureHeader::setLocalFieldsFromTime() {
    // A time outside the range leaves local as CalendarTime constructs it, and the fields are
    // filled from that.
    timeConverted = time >= 0 && time <= kLastConvertibleMs;
    CalendarTime local;
    if (timeConverted) {
        TimeStamp stamp;
        stamp.setMs(time);
        local = stamp.toLocal();
    }
    day = static_cast<int8_t>(local.day);
    month = static_cast<int8_t>(local.month);
    year = static_cast<int16_t>(local.year);
    hour = static_cast<int8_t>(local.hour);
    minute = static_cast<int8_t>(local.minute);
    second = static_cast<int8_t>(local.second);
    milliseconds = static_cast<int16_t>(local.millisecond);
}

void PictureHeader::readSnake(const uint8_t* buffer, size_t available) {
    time = TimeStamp::nowMs();
    timeStored = false;
    setLocalFieldsFromTime();
    typedBinary = false;
    headerVersion = 0;
    headerType = 0;
    pictureType = 0;
    modified = false;
    modifiedAsStored = false;
    pictureNumber = firstPictureNumber = lastPictureNumber = 0;
    width = height = 0;
    storedDataChecksum = 0;
    cameraNumber = 0;
    cameraName[0] = serialNumber[0] = infoText[0] = extraText[0] = '\0';
    extraValueCount = 0;
    tagBlockLength = 0;
    tagBlockPresent = false;
    fieldPicture = false;
    firstField = true;
    snake = true;
    // The values may lie beyond a short buffer; bytes that are not there read as zero.
    for (int v = 0; v < 2; ++v) {
        uint8_t bytes[4] = {};
        // With 7 bytes available the first value gets bytes 5 and 6 as its low half, and the
        // second is 0.
        for (size_t i = 0; i < 4 && kSnakeValueOffsets[v] + i < available; ++i) {
            bytes[i] = buffer[kSnakeValueOffsets[v] + i];
        }
        snakeValues[v] = readLe32(bytes);
    }
}

int PictureHeader::readInfo(const uint8_t* buffer, size_t available) {
    time = TimeStamp::nowMs();
    typedBinary = false;
    snake = false;
    if (available < kInfoBodyOffset) {
        return kHeaderBadInfo; // the body length itself is cut off
    }
    // A body that reaches beyond the available bytes is cut to them.
    size_t bodyLength = readLe32(buffer + 4);
    // The subtraction cannot wrap, because buffers shorter than kInfoBodyOffset were refused
    // above.
    if (bodyLength > available - kInfoBodyOffset) {
        bodyLength = available - kInfoBodyOffset;
    }

    // These values stand when their chunk is missing: camera number and picture type become 255,
    // the picture numbers 0.
    uint8_t cameraId[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t type[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t videoStandard[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t first[8] = {};
    uint8_t last[8] = {};
    uint8_t number[8] = {};
    // A TIME chunk replaces the marker; without one the header takes the current time.
    constexpr uint64_t kNoTimeChunk = uint64_t{1} << 63;
    uint8_t timeBytes[8];
    writeLe64(timeBytes, kNoTimeChunk);
    const uint8_t* dataType = nullptr;
    int32_t dataTypeLength = 0;
    cameraName[0] = serialNumber[0] = '\0';

    infoReader_.clearTags();
    infoReader_.addFixed(fourCC("TIME"), timeBytes, 8);
    infoReader_.addFixed(fourCC("CMID"), cameraId, 4);
    infoReader_.addText(fourCC("CMNM"), cameraName, sizeof cameraName);
    infoReader_.addText(fourCC("DVSN"), serialNumber, sizeof serialNumber);
    infoReader_.addFixed(fourCC("PTYP"), type, 4);
    infoReader_.addFixed(fourCC("VSTD"), videoStandard, 4);
    infoReader_.addFixed(fourCC("FPNR"), first, 8);
    infoReader_.addFixed(fourCC("LPNR"), last, 8);
    infoReader_.addFixed(fourCC("APNR"), number, 8);
    infoReader_.addSpan(fourCC("DTYP"), &dataType, &dataTypeLength);
    const bool walked = infoReader_.walkChunks(buffer + kInfoBodyOffset, bodyLength);
    // The destinations are locals of this call: the reader keeps none of them.
    infoReader_.clearTags();
    if (!walked) {
        return kHeaderBadInfo;
    }

    mpeg2 = dataType && dataTypeLength == 4 && std::memcmp(dataType, "MPG2", 4) == 0;
    timeStored = readLe64(timeBytes) != kNoTimeChunk;
    if (!timeStored) {
        // The chunk may hold the marker's own value: a second walk with another marker tells.
        writeLe64(timeBytes, 0);
        infoReader_.addFixed(fourCC("TIME"), timeBytes, 8);
        infoReader_.walkChunks(buffer + kInfoBodyOffset, bodyLength);
        infoReader_.clearTags();
        // A nonzero value here means that a TIME chunk overwrote the 0 and so holds the marker
        // itself, which is put back; otherwise the time taken at the start is used.
        timeStored = readLe64(timeBytes) != 0;
        writeLe64(timeBytes, timeStored ? kNoTimeChunk : static_cast<uint64_t>(time));
    }
    time = static_cast<int64_t>(readLe64(timeBytes));
    setLocalFieldsFromTime();
    pictureType = type[0];
    pictureNumber = readLe32(number);
    firstPictureNumber = readLe32(first);
    lastPictureNumber = readLe32(last);
    cameraNumber = cameraId[0];
    setInfoDefaults();
    return kHeaderOk;
}

void PictureHeader::setInfoDefaults() {
    // An INFO header names none of these: a full-size first field, no texts, no checks.
    headerVersion = 0;
    headerType = 0;
    infoText[0] = '\0';
    extraText[0] = '\0';
    width = 768;
    height = 576;
    fieldPicture = true;
    firstField = true;
    modified = false;
    modifiedAsStored = false;
    storedDataChecksum = 0;
    tagBlockLength = 0;
    tagBlockPresent = false;
    extraValueCount = 0;
}

void PictureHeader::readTypedCommon(const uint8_t* h) {
    readDateBytes(h, *this);
    milliseconds = static_cast<int16_t>(readLe16(h + 7));
    setTimeFromLocalFields();
    pictureNumber = readLe32(h + 10);
    pictureType = h[14];
    // The field ends at the modified flag in byte 37, so at most 21 characters are taken.
    copyText(serialNumber, h + 16, 31, 37 - 16);
    // The stored mark is kept twice so that setModified can go back to it.
    modified = modifiedAsStored = h[37] != 0;
    firstPictureNumber = readLe32(h + 40);
    lastPictureNumber = readLe32(h + 44);
    cameraNumber = h[kCameraByteOffset];
    copyText(cameraName, h + 50, 31, 70);
    copyText(infoText, h + kTagBlockOffset, kMaxInfoText, 81); // or the tagged info block
    std::memcpy(extraText, h + 210, 200);
    extraText[200] = '\0';
    width = readLe16(h + 364);
    height = readLe16(h + 366);
    storedDataChecksum = readLe32(h + 504);
    tagBlockLength = 0;
}

void PictureHeader::readTagBlock(const uint8_t* h) {
    const uint8_t* block = h + kTagBlockOffset;
    infoText[0] = '\0';
    extraText[0] = '\0';
    CTagListReader list;
    if (!list.openList(block, kTagBlockBytes)) {
        return; // an empty list: no info text, nothing else changes
    }
    size_t used = 0;
    for (; list.recordTag() != kEndTag; list.nextRecord()) {
        const uint16_t length = list.recordLength();
        // A value is one byte shorter than its record, so a length of 0 would wrap in the
        // subtraction below; lengths 0 and 1 end the walk.
        if (length <= 1) {
            break;
        }
        const uint16_t tag = list.recordTag();
        // Records with these tags hold overlay data for findCellOverlay, not text.
        if (tag != kTagMaskList && tag != kTagNestedList) {
            appendInfoValue(infoText, used, list.recordPayload(), length - 1u);
        }
    }
    tagBlockLength = static_cast<uint32_t>(list.listOffset());
    // From here extraText holds raw bytes that may include NULs; read them through tagBlock(), not
    // as a string.
    std::memcpy(extraText, block, kTagBlockBytes);
    extraText[kTagBlockBytes] = '\0';
    tagBlockPresent = true;
}

int PictureHeader::readEarly(const uint8_t* h) {
    readDateBytes(h, *this);
    milliseconds = 0;
    setTimeFromLocalFields();
    storedDataChecksum = 0;
    pictureType = h[30];
    // Only the value 1 counts here, while the typed form takes any nonzero byte.
    modified = modifiedAsStored = h[35] == 1;
    pictureNumber = readLe32(h + 10);
    // The word at 38 that readForm took for the type is the upper half of this number in an early
    // header.
    firstPictureNumber = readLe32(h + 36);
    lastPictureNumber = readLe32(h + 40);
    cameraNumber = h[7];
    copyText(infoText, h + 129, kMaxInfoText, 81);
    cameraName[0] = '\0';
    copyText(serialNumber, h + 16, 31, 30 - 16);
    copyText(extraText, h + 210, 200, 200);
    width = 0;
    height = 0;
    tagBlockLength = 0;
    firstField = true;
    fieldPicture = false;

    // The early form is read without a checksum, so the ranges of its fields decide. Day 0 and
    // month 0 pass, and the fields stay filled when the header is refused.
    const bool numbersInOrder = firstPictureNumber <= pictureNumber &&
                                pictureNumber <= lastPictureNumber &&
                                firstPictureNumber <= lastPictureNumber;
    const bool plausible = numbersInOrder && pictureType <= 1 && day >= 0 && day <= 31 &&
                           month >= 0 && month <= 12 && year >= 1970 && year <= 2100 && hour >= 0 &&
                           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    return plausible ? kHeaderOk : kHeaderImplausible;
}
