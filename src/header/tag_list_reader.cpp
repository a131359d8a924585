/*
 * Steps a cursor through length, tag and payload records without reading past the range. The
 * accessors depend on recordComplete, so a truncated record reads as kEndTag with length 0.
 * openList makes a trial walk and then rewinds.
 */
#include "header/tag_list_reader.h"

#include "base/bytes.h"

bool CTagListReader::openList(const uint8_t* start, size_t size) {
    start_ = start;
    size_ = start ? size : 0;
    offset_ = 0;
    if (!start) {
        return false;
    }
    int records = 0;
    do {
        if (recordTag() == 0 && recordLength() == 0) {
            break;
        }
        // A truncated first record counts too, so a list can open although its first tag reads as
        // kEndTag.
        ++records;
    } while (nextRecord());
    offset_ = 0;
    if (records == 0) {
        start_ = nullptr;
        size_ = 0;
        return false;
    }
    return true;
}

bool CTagListReader::recordPresent() const {
    return start_ && offset_ < size_ && size_ - offset_ > 4;
}

bool CTagListReader::recordComplete() const {
    return recordPresent() && readLe16(start_ + offset_) <= size_ - offset_ - 4;
}

uint16_t CTagListReader::recordTag() const {
    return recordComplete() ? readLe16(start_ + offset_ + 2) : kEndTag;
}

uint16_t CTagListReader::recordLength() const {
    return recordComplete() ? readLe16(start_ + offset_) : 0;
}

const uint8_t* CTagListReader::recordPayload() const {
    return recordLength() > 0 ? start_ + offset_ + 4 : nullptr;
}

bool CTagListReader::nextRecord() {
    if (recordComplete()) {
        offset_ += 4 + static_cast<size_t>(recordLength());
    } else if (recordPresent()) {
        offset_ = size_;
    } else {
        // This can move the cursor past the end, so recordPresent compares offset_ with size_
        // before subtracting.
        offset_ += 4;
    }
    return offset_ < size_;
}
