// The per-picture header in all four of its forms (typed binary versions 0 and 1, early binary,
// SNAKE and INFO), parsed into one record, and the kind of picture it announces.
#pragma once

#include "base/picture_record.h"
#include "header/tag_chunk_reader.h"

#include <cstddef>
#include <cstdint>

// The classification the decode pipeline chooses a decoder by; also its decoder slot.
enum class PictureKind : int {
    Unreadable = 0,  // parse did not return 1
    TypedBinary = 2, // typed binary header (type 119 or 375): field codec or JPEG
    EarlyOrInfo = 3, // early binary header, or INFO header that is not MPEG-2
    Snake = 4,       // SNAKE header
    Mpeg2 = 5,       // INFO header with data type "MPG2"
};

// Result codes of PictureHeader::parse.
inline constexpr int kHeaderOk = 1;
inline constexpr int kHeaderNoBuffer = -1;
inline constexpr int kHeaderTooShort = -914;       // fewer than 6 bytes
inline constexpr int kHeaderBadInfo = -912;        // INFO body that cannot be walked
inline constexpr int kHeaderBinaryTooShort = -913; // binary header with fewer than 512 bytes
inline constexpr int kHeaderBadVersion = -3;       // typed header, version not 0 or 1
inline constexpr int kHeaderBadCheck = -4;         // version-1 header check mismatch
inline constexpr int kHeaderImplausible = -11;     // early header failing its plausibility

inline constexpr uint16_t kHeaderType119 = 119;
inline constexpr uint16_t kHeaderType375 = 375;
inline constexpr size_t kTagBlockBytes = 200;
inline constexpr int kMaxExtraValues = 32;

// Fields are valid only after parse returned 1. Texts are NUL-terminated and stay in the
// recorder's OEM code page.
class PictureHeader {
public:
    // Parses the header at buffer, of which available bytes may be read. Returns one of the
    // result codes above; a failed parse may leave the fields partly overwritten.
    int parse(const uint8_t* buffer, size_t available);

    // parse, then the kind of the header (Unreadable when parse did not return 1).
    PictureKind kindOf(const uint8_t* buffer, size_t available);
    // The kind of the last parse.
    PictureKind kind() const;

    // The modified test for the picture info: with a typed binary header and both checksums
    // non-zero, true when the header says modified or the checksums differ; otherwise the
    // modified field.
    bool modifiedFor(uint32_t computedDataChecksum) const;
    // modified becomes raise or modified as stored.
    void setModified(bool raise);

    // The raw tagged info block (kTagBlockBytes bytes) when tagBlockPresent, else null. The
    // overlay walks its first tagBlockLength bytes.
    const uint8_t* tagBlock() const;

    int result = 0; // the code the last parse returned

    bool typedBinary = false;
    uint16_t headerVersion = 0;
    // Date and time in local time, as stored (typed headers are not checked).
    int8_t day = 0;
    int8_t month = 0;
    int16_t year = 0;
    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
    int16_t milliseconds = 0;
    // The same moment in milliseconds since 1601-01-01 00:00 UTC. timeConverted is false when
    // the date and time could not be converted (such as month 13); time is 0 then for binary
    // headers, and the date fields are 0 for an INFO time outside the years 1601 to 30827.
    int64_t time = 0;
    bool timeConverted = false;
    // The header carries a time of its own: SNAKE headers, and INFO headers without a TIME
    // chunk, take the current time instead.
    bool timeStored = false;
    uint32_t pictureNumber = 0;
    uint32_t firstPictureNumber = 0;
    uint32_t lastPictureNumber = 0;
    uint16_t headerType = 0;
    uint8_t pictureType = 0; // 0 ordinary, 1 marked
    bool modified = false;
    bool modifiedAsStored = false;
    bool fieldPicture = false;
    bool firstField = false;
    uint8_t cameraNumber = 0; // 0-based
    char cameraName[32] = {};
    char serialNumber[32] = {};
    char infoText[72] = {};
    char extraText[201] = {}; // the raw tagged info block when tagBlockPresent
    uint32_t tagBlockLength = 0;
    // The picture size as the header states it; 0 for the early and SNAKE forms, which do not
    // state it, and 768 x 576 for INFO headers.
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t storedDataChecksum = 0; // CRC-32 of the picture data; 0 means none
    uint32_t extraValueCount = 0;    // 0 to 32
    uint32_t extraValues[kMaxExtraValues] = {};
    bool tagBlockPresent = false;
    bool snake = false;
    uint32_t snakeValues[2] = {};
    bool mpeg2 = false;

private:
    int readForm(const uint8_t* buffer, size_t available);
    int readTyped(const uint8_t* h);
    void readSnake(const uint8_t* buffer, size_t available);
    int readInfo(const uint8_t* buffer, size_t available);
    void setInfoDefaults();
    void readTypedCommon(const uint8_t* h);
    void readTagBlock(const uint8_t* h);
    int readEarly(const uint8_t* h);
    void setTimeFromLocalFields();
    void setLocalFieldsFromTime();

    // Reused for every INFO header; holds no registrations between parses.
    CTagChunkReader infoReader_;
};
