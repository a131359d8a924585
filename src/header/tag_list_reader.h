// Cursor over a list of numeric-tag records: a 16-bit payload length, a 16-bit tag and the
// payload, one after the other in a byte range. A record is present at offset o only when
// o + 4 is less than the size of the range; tag 0xFFFF ends a walk.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kEndTag = 0xFFFF;

class CTagListReader {
public:
    // Attaches to the range and puts the cursor at 0. Fails (and detaches) for no range and
    // for a list that starts with a record of tag 0 and length 0, which marks an empty list.
    bool openList(const uint8_t* start, size_t size);

    // The tag at the cursor, or kEndTag when no record is present there, when the record's
    // payload would reach beyond the range (the walk ends there) or when detached.
    uint16_t recordTag() const;
    // The payload length at the cursor, or 0 when no complete record is present.
    uint16_t recordLength() const;
    // The payload of the record at the cursor when its length is greater than 0, else null.
    const uint8_t* recordPayload() const;
    // Steps over the record at the cursor; true while the cursor is still inside the range.
    // A record that reaches beyond the range moves the cursor to the end of the range.
    bool nextRecord();
    // The cursor offset from the start of the range.
    size_t listOffset() const { return offset_; }

private:
    bool recordPresent() const;
    bool recordComplete() const;

    const uint8_t* start_ = nullptr;
    size_t offset_ = 0;
    size_t size_ = 0;
};
