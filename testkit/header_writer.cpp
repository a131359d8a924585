/*
 * Builds picture headers and metadata records byte by byte, with numbers stored little-endian. The
 * two binary headers start as 512 zero bytes and have fields written at fixed offsets, so whatever
 * is not set stays 0. The other builders append: payloads become chunks or tag records, which join
 * strings together for an INFO body or a nested list. Some lengths and checks can be overridden by
 * the caller, in which case the stored number no longer follows from the content.
 */
#include "testkit/header_writer.h"

#include "base/bytes.h"
#include "base/checksums.h"

#include <algorithm>
#include <cstring>

namespace testkit {

namespace {

// Text longer than its room is cut, and no NUL is written. The rooms passed in stop short of the
// next field, so a zero byte of the header still ends a full text: a 20-byte serial number fills
// 16 to 35 and byte 36 stays 0.
void putText(Bytes& out, size_t offset, const std::string& text, size_t room) {
    std::memcpy(out.data() + offset, text.data(), std::min(text.size(), room));
}

// Byte 0 is left alone. The year 2005 is stored as 105; read as a signed byte, the field spans
// 1772 to 2027.
void putDate(Bytes& out, int year, int month, int day, int hour, int minute, int second) {
    out[1] = static_cast<uint8_t>(hour);
    out[2] = static_cast<uint8_t>(minute);
    out[3] = static_cast<uint8_t>(day);
    out[4] = static_cast<uint8_t>(month);
    out[5] = static_cast<uint8_t>(year - 1900);
    out[6] = static_cast<uint8_t>(second);
}

} // namespace

Bytes typedHeader(const TypedHeaderSpec& spec) {
    Bytes out(512, 0);
    putDate(out, spec.year, spec.month, spec.day, spec.hour, spec.minute, spec.second);
    writeLe16(&out[7], spec.milliseconds);
    writeLe32(&out[10], spec.pictureNumber);
    out[14] = spec.pictureType;
    putText(out, 16, spec.serialNumber, 20);
    out[37] = spec.modified;
    writeLe16(&out[38], spec.type);
    writeLe32(&out[40], spec.firstPictureNumber);
    writeLe32(&out[44], spec.lastPictureNumber);
    out[48] = spec.camera;
    putText(out, 50, spec.cameraName, 69);
    // The tag block covers up to bytes 129 to 328, which overlaps both texts, so only one of the
    // two forms is written. A version 0 header ignores the block and keeps its texts.
    if (spec.tagBlock && spec.version == 1) {
        out[128] = 2;
        std::memcpy(&out[129], spec.tagBlock->data(), std::min<size_t>(spec.tagBlock->size(), 200));
    } else {
        putText(out, 129, spec.infoText, 80);
        putText(out, 210, spec.extraText, 153);
    }
    writeLe16(&out[364], spec.width);
    writeLe16(&out[366], spec.height);
    if (spec.version == 1) {
        // At most 32 values are written, filling bytes 370 to 497, so they end before the flags at
        // 499.
        const size_t values = std::min<size_t>(spec.extraValues.size(), 32);
        writeLe16(&out[368],
                  spec.extraValueCount.value_or(static_cast<uint16_t>(spec.extraValues.size())));
        for (size_t i = 0; i < values; ++i) {
            writeLe32(&out[370 + 4 * i], spec.extraValues[i]);
        }
        out[499] = spec.flags;
    }
    writeLe16(&out[500], spec.version);
    if (spec.version == 1) {
        // The check covers bytes 0 to 501, including the version, so it must come after all of
        // those fields. The data checksum at 504 lies outside it and can follow. Flipping bits
        // with the nonzero 0x5A5A guarantees a check that differs from the right one.
        const uint16_t check = crc16Umts(out.data(), 502);
        writeLe16(&out[502], spec.breakCheck ? static_cast<uint16_t>(check ^ 0x5A5A) : check);
    }
    writeLe32(&out[504], spec.dataChecksum);
    return out;
}

Bytes earlyHeader(const EarlyHeaderSpec& spec) {
    Bytes out(512, 0);
    putDate(out, spec.year, spec.month, spec.day, spec.hour, spec.minute, spec.second);
    out[7] = spec.camera;
    writeLe32(&out[10], spec.pictureNumber);
    putText(out, 16, spec.serialNumber, 13);
    out[30] = spec.pictureType;
    out[35] = spec.modified;
    // Occupies bytes 36 to 39, so its upper half falls on 38, where typedHeader stores the type:
    // 0x00770005 would put 119 there.
    writeLe32(&out[36], spec.firstPictureNumber);
    writeLe32(&out[40], spec.lastPictureNumber);
    putText(out, 129, spec.infoText, 80);
    putText(out, 210, spec.extraText, 199);
    writeLe16(&out[500], spec.version);
    return out;
}

Bytes snakeHeader(uint32_t value1, uint32_t value2) {
    Bytes out = {'S', 'N', 'A', 'K', 'E'};
    out.resize(13);
    writeLe32(&out[5], value1);
    writeLe32(&out[9], value2);
    return out;
}

// The array parameter accepts only tags of four characters and a NUL, and the NUL is not copied.
// The length leaves out the 8 bytes of tag and length. A declared length changes only that field,
// the payload is still written whole; -1 is stored as FF FF FF FF.
Bytes infoChunk(const char (&tag)[5], const Bytes& payload, std::optional<int32_t> declaredLength) {
    Bytes out(tag, tag + 4);
    out.resize(8);
    writeLe32(&out[4],
              static_cast<uint32_t>(declaredLength.value_or(static_cast<int32_t>(payload.size()))));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes infoU32(uint32_t value) {
    Bytes out(4);
    writeLe32(out.data(), value);
    return out;
}

Bytes infoU64(uint64_t value) {
    Bytes out(8);
    writeLe64(out.data(), value);
    return out;
}

Bytes infoText(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The body length leaves out the 8 leading bytes: a single chunk with a 4-byte payload gives 12.
Bytes infoHeader(const std::vector<Bytes>& chunks, std::optional<uint32_t> bodyLength) {
    const Bytes body = join(chunks);
    Bytes out = {'I', 'N', 'F', 'O', 0, 0, 0, 0};
    writeLe32(&out[4], bodyLength.value_or(static_cast<uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The length comes before the tag and counts the payload alone. It has 16 bits, so a payload must
// stay below 65536 bytes for the stored size to match it.
Bytes tagRecord(uint16_t tag, const Bytes& payload, std::optional<uint16_t> declaredLength) {
    Bytes out(4);
    writeLe16(&out[0], declaredLength.value_or(static_cast<uint16_t>(payload.size())));
    writeLe16(&out[2], tag);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The NUL counts towards the record's length, so "abc" is stored with length 4.
Bytes textRecord(uint16_t tag, const std::string& text) {
    return tagRecord(tag, infoText(text));
}

Bytes join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Each row takes 32 bits, lowest bit first: column 5 in row 2 is bit 69, which is bit 5 of byte 8.
// Columns and rows must lie in 0 to 31; the index is not checked, and column 32 would mark column
// 0 of the next row. Repeated cells change nothing.
CellMask cellMask(const std::vector<std::pair<int, int>>& cells) {
    CellMask mask{};
    for (const auto& [column, row] : cells) {
        const int bit = column + 32 * row;
        mask[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1 << (bit % 8));
    }
    return mask;
}

Bytes cellMaskRecord(const CellMask& mask, std::optional<uint8_t> checkByte) {
    Bytes out(137, 0);
    out[0] = 0x1B;
    out[1] = 0x54;
    out[2] = 0x01;
    // 131 is the number of bytes after the check byte: three that stay 0 and the 128 of the mask.
    writeLe16(&out[3], 131);
    // The check combines only the first five bytes, so the length must be written before it and
    // the mask has no influence. It comes to 0x1B ^ 0x54 ^ 0x01 ^ 0x83 ^ 0x00 = 0xCD.
    out[5] = checkByte.value_or(static_cast<uint8_t>(out[0] ^ out[1] ^ out[2] ^ out[3] ^ out[4]));
    std::copy(mask.begin(), mask.end(), out.begin() + 9);
    return out;
}

Bytes maskListRecord(const CellMask& mask) {
    Bytes payload = cellMaskRecord(mask);
    payload.push_back(0);
    return tagRecord(10005, payload);
}

// The final zero byte is part of the payload, so the outer record's length counts it along with
// the nested records.
Bytes nestedListRecord(const std::vector<Bytes>& nested, uint16_t tag) {
    Bytes payload = join(nested);
    payload.push_back(0);
    return tagRecord(tag, payload);
}

// The leading 16-bit number tells this payload from that of calibrationRecord, which uses the same
// tag. The payload is 2 + 137 = 139 bytes.
Bytes overlayMaskRecord(const CellMask& mask) {
    Bytes payload(2);
    writeLe16(payload.data(), 1);
    const Bytes record = cellMaskRecord(mask);
    payload.insert(payload.end(), record.begin(), record.end());
    return tagRecord(2153, payload);
}

Bytes calibrationRecord(int32_t horizontalOffset, int32_t verticalOffset, uint32_t horizontalScale,
                        uint32_t verticalScale, uint8_t marker) {
    Bytes payload(19);
    writeLe16(&payload[0], 2);
    payload[2] = marker;
    // The casts keep the bits of a negative offset, so -1 is stored as FF FF FF FF. The fields are
    // packed without alignment: 2 + 1 + 4 * 4 = 19 bytes.
    writeLe32(&payload[3], static_cast<uint32_t>(horizontalOffset));
    writeLe32(&payload[7], static_cast<uint32_t>(verticalOffset));
    writeLe32(&payload[11], horizontalScale);
    writeLe32(&payload[15], verticalScale);
    return tagRecord(2153, payload);
}

} // namespace testkit
