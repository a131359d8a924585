// The layout of a picture record: the 512-byte picture header, the signed 32-bit data length
// L, then the compressed data. A length that reaches beyond the record is cut to the record.
// Inside the binary header, byte 48 holds the camera number (the camera filter reads it
// whatever the header form) and the tagged info block of version-1 headers starts at 129.
#pragma once

#include "base/bytes.h"

#include <cstdint>
#include <optional>

inline constexpr uint32_t kPictureHeaderBytes = 512;
inline constexpr uint32_t kRecordDataOffset = 516;
inline constexpr uint32_t kCameraByteOffset = 48;
inline constexpr uint32_t kTagBlockOffset = 129;

// The data length word of a record (offset 512).
inline int32_t recordDataLength(const uint8_t* record) {
    return static_cast<int32_t>(readLe32(record + kPictureHeaderBytes));
}

// The data bytes used for decoding and the checksum: min(L, recordLength - 516); nothing when
// L <= 0 or the record has no room for its length word.
inline std::optional<uint32_t> usableDataLength(int32_t dataLength, uint64_t recordLength) {
    if (dataLength <= 0 || recordLength < kRecordDataOffset) {
        return std::nullopt;
    }
    const uint64_t room = recordLength - kRecordDataOffset;
    return static_cast<uint32_t>(static_cast<uint64_t>(dataLength) < room ? dataLength : room);
}
