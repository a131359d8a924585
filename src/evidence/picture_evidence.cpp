/*
 * Turns a picture's parsed header and checksums into the JSON members that records carry.
 * headerToJson draws on the text helpers for names, times and checksums, while checksumToJson sets
 * the stored and computed values beside the verdict of checksumState. The functions that name an
 * enum value also return a word for a value outside the enum.
 */
#include "evidence/picture_evidence.h"

#include "evidence/record_identity.h"
#include "platform/code_page.h"

#include <cstdio>
#include <cstring>

namespace {

// strnlen stops at the field's capacity, so a text that fills its field without a terminating zero
// is read whole and no further. The bytes go from OEM to ANSI to UTF-8, which JSON text needs.
std::string trackText(const char* oem, size_t capacity) {
    return platform::ansiToUtf8(platform::oemToAnsi(std::string_view(oem, strnlen(oem, capacity))));
}

} // namespace

const char* pictureKindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::TypedBinary:
        return "typed";
    case PictureKind::EarlyOrInfo:
        return "early-or-info";
    case PictureKind::Snake:
        return "snake";
    case PictureKind::Mpeg2:
        return "mpeg2";
    case PictureKind::Unreadable:
        break;
    }
    return "unreadable";
}

// Any value but Intact or Altered reads as damaged, so an unexpected one is not reported as
// intact.
const char* conditionName(PictureCondition condition) {
    switch (condition) {
    case PictureCondition::Intact:
        return "intact";
    case PictureCondition::Altered:
        return "altered";
    case PictureCondition::Damaged:
        break;
    }
    return "damaged";
}

// The test for 0 comes before the comparison, so stored 0 with computed 0 is None, not Match.
ChecksumState checksumState(bool typedBinary, uint32_t stored, uint32_t computed) {
    if (!typedBinary || stored == 0) {
        return ChecksumState::None;
    }
    return stored == computed ? ChecksumState::Match : ChecksumState::Mismatch;
}

ChecksumState checksumState(const PictureHeader& header, uint32_t computed) {
    return checksumState(header.typedBinary, header.storedDataChecksum, computed);
}

const char* checksumStateName(ChecksumState state) {
    switch (state) {
    case ChecksumState::Match:
        return "match";
    case ChecksumState::Mismatch:
        return "mismatch";
    case ChecksumState::None:
        break;
    }
    return "none";
}

// Eight digits and the terminator fit the buffer; 0x1a2b becomes 00001a2b.
std::string crcText(uint32_t crc) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

std::string localTimeText(const CalendarTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

std::string localTimeText(const PictureHeader& h) {
    return localTimeText(
        CalendarTime{h.year, h.month, h.day, h.hour, h.minute, h.second, h.milliseconds});
}

// The null pointer becomes a JSON null, so utcMs stays present in the record when there is no
// time.
RecordJson utcMsOf(const PictureHeader& header) {
    if (!header.timeStored || !header.timeConverted) {
        return nullptr;
    }
    return unixMsOf(header.time);
}

// Cameras are written counting from 1, so cameraNumber 0 becomes camera 1.
RecordJson headerToJson(const PictureHeader& h) {
    RecordJson extra = RecordJson::array();
    // Stops at kMaxExtraValues when the header's own count is larger, so the count alone does not
    // decide how far the array is read.
    for (uint32_t i = 0; i < h.extraValueCount && i < kMaxExtraValues; ++i) {
        extra.push_back(h.extraValues[i]);
    }
    RecordJson out = {
        {"kind", pictureKindName(h.kind())},
        {"typedBinary", h.typedBinary},
        {"headerType", h.headerType},
        {"headerVersion", h.headerVersion},
        {"localTime", localTimeText(h)},
        {"utcMs", utcMsOf(h)},
        {"pictureNumber", h.pictureNumber},
        {"firstPictureNumber", h.firstPictureNumber},
        {"lastPictureNumber", h.lastPictureNumber},
        {"pictureType", h.pictureType},
        {"modified", h.modifiedAsStored},
        {"fieldPicture", h.fieldPicture},
        {"firstField", h.firstField},
        {"camera", h.cameraNumber + 1},
        {"cameraName", trackText(h.cameraName, sizeof h.cameraName)},
        {"serialNumber", trackText(h.serialNumber, sizeof h.serialNumber)},
        {"infoText", trackText(h.infoText, sizeof h.infoText)},
        {"width", h.width},
        {"height", h.height},
        {"storedDataChecksum", crcText(h.storedDataChecksum)},
        {"extraValues", extra},
        {"tagBlockPresent", h.tagBlockPresent},
        {"mpeg2", h.mpeg2},
    };
    // With a tag block present the member is left out, so readers of the record have to expect it
    // missing.
    if (!h.tagBlockPresent) {
        out["extraText"] = trackText(h.extraText, sizeof h.extraText);
    }
    if (h.snake) {
        out["snakeValues"] = {h.snakeValues[0], h.snakeValues[1]};
    }
    return out;
}

// Both values are written even when the state is none; a stored 0 then shows as 00000000 beside
// the computed value.
RecordJson checksumToJson(const PictureHeader& header, uint32_t computed) {
    return {{"stored", crcText(header.storedDataChecksum)},
            {"computed", crcText(computed)},
            {"state", checksumStateName(checksumState(header, computed))}};
}
