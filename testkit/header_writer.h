// Writers of picture headers in all four forms and of the tagged metadata they carry: typed
// binary headers (versions 0 and 1, correct header check), early binary headers, SNAKE and
// INFO headers, numeric-tag records, cell masks and calibration records.
#pragma once

#include "testkit/track_writer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

struct TypedHeaderSpec {
    uint16_t type = 119; // 119 or 375
    uint16_t version = 1;
    int year = 2005; // stored as the signed byte year - 1900
    int month = 7;
    int day = 15;
    int hour = 12;
    int minute = 0;
    int second = 0;
    uint16_t milliseconds = 0;
    uint32_t pictureNumber = 5;
    uint32_t firstPictureNumber = 1;
    uint32_t lastPictureNumber = 9;
    uint8_t pictureType = 0;
    uint8_t modified = 0;
    uint8_t camera = 0;
    std::string serialNumber = "SN-1234";
    std::string cameraName = "Entrance";
    std::string infoText = "info";
    std::string extraText = {};
    uint16_t width = 720;
    uint16_t height = 288;
    uint32_t dataChecksum = 0;
    // Version 1 only.
    uint8_t flags = 0; // bit 0 first field, bit 2 field picture
    std::vector<uint32_t> extraValues = {};
    std::optional<uint16_t> extraValueCount = {}; // stored instead of extraValues.size()
    std::optional<Bytes> tagBlock = {};           // info form 2: the block at 129, cut to 200 bytes
    bool breakCheck = false;                      // store a wrong header check
};

// A 512-byte typed binary header; version 1 carries its CRC-16 header check.
Bytes typedHeader(const TypedHeaderSpec& spec);

struct EarlyHeaderSpec {
    int year = 1999;
    int month = 3;
    int day = 4;
    int hour = 5;
    int minute = 6;
    int second = 7;
    uint8_t camera = 2;
    uint32_t pictureNumber = 20;
    uint32_t firstPictureNumber = 10; // its upper 16 bits sit where the type word would be
    uint32_t lastPictureNumber = 30;
    uint8_t pictureType = 0;
    uint8_t modified = 0;
    std::string serialNumber = "EARLY-7";
    std::string infoText = "early info";
    std::string extraText = {};
    uint16_t version = 0;
};

// A 512-byte early binary header.
Bytes earlyHeader(const EarlyHeaderSpec& spec);

// "SNAKE" and the two values.
Bytes snakeHeader(uint32_t value1, uint32_t value2);

// One FourCC chunk of an INFO body; declaredLength, when given, is stored instead of the
// payload's size (to write chunks that lie about their length).
Bytes infoChunk(const char (&tag)[5], const Bytes& payload,
                std::optional<int32_t> declaredLength = std::nullopt);
Bytes infoU32(uint32_t value);
Bytes infoU64(uint64_t value);
Bytes infoText(const std::string& text); // the text and its NUL

// "INFO", the body length (the body's size unless given) and the chunks.
Bytes infoHeader(const std::vector<Bytes>& chunks,
                 std::optional<uint32_t> bodyLength = std::nullopt);

// A numeric-tag record: payload length (the payload's size unless given), tag, payload.
Bytes tagRecord(uint16_t tag, const Bytes& payload,
                std::optional<uint16_t> declaredLength = std::nullopt);
// A text value record: the text and its NUL.
Bytes textRecord(uint16_t tag, const std::string& text);
// The records one after the other.
Bytes join(const std::vector<Bytes>& parts);

using CellMask = std::array<uint8_t, 128>;
// A mask with the given cells (column, row) marked.
CellMask cellMask(const std::vector<std::pair<int, int>>& cells);
// The 137-byte cell mask record; checkByte replaces the correct check when given.
Bytes cellMaskRecord(const CellMask& mask, std::optional<uint8_t> checkByte = std::nullopt);
// A tag-10005 record: the cell mask record and one final byte.
Bytes maskListRecord(const CellMask& mask);
// A record (tag 10010 unless given) holding the nested records and one final byte outside the
// nested list.
Bytes nestedListRecord(const std::vector<Bytes>& nested, uint16_t tag = 10010);
// A tag-2153 record of subtype 1 holding a cell mask record.
Bytes overlayMaskRecord(const CellMask& mask);
// A tag-2153 record of subtype 2: marker (1 to be used), offsets and scales as stored.
Bytes calibrationRecord(int32_t horizontalOffset, int32_t verticalOffset, uint32_t horizontalScale,
                        uint32_t verticalScale, uint8_t marker = 1);

} // namespace testkit
