// Writers of track files, single-picture files and picture records for tests, benchmarks and
// the demo. Everything is built in memory as bytes; writeFile puts bytes on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

struct TrackHeaderSpec {
    uint16_t slotSizeKiB = 64;
    uint64_t slotCount = 16; // 64-bit in the version-5 layout; the early one keeps 32 bits
    uint64_t writeIndex = 0;
    bool wrapped = false;
    uint16_t version = 5;    // version-5 layout only
    uint32_t prefix = 96;    // the slot area starts at prefix + 4
    bool breakCheck = false; // store a wrong header check
};

// The first prefix + 4 bytes of a track file: the prefix word, the 96-byte header with a
// correct check, and zero bytes up to the slot area.
Bytes trackHeadV5(const TrackHeaderSpec& spec);
Bytes trackHeadEarly(const TrackHeaderSpec& spec);

// A picture record of exactly slotSize bytes: header (padded or cut to 512 bytes), the data
// length word (dataLength, or the data's size when negative is not asked for), the data, zero
// padding. Data beyond the slot is cut.
Bytes pictureRecord(const Bytes& header512, const Bytes& data, uint64_t slotSize);
Bytes pictureRecordWithLength(const Bytes& header512, const Bytes& data, int32_t lengthWord,
                              uint64_t slotSize);

// A single-picture file: the data (which must start with 0xFFFFFFFF) followed by the 512-byte
// header, whose last four bytes are forced to 0xBBBBBBBB.
Bytes singlePictureFile(const Bytes& data, Bytes header512);

// A whole track in memory: head plus slotCount slots; slots without a record stay zero.
class TrackBuilder {
public:
    explicit TrackBuilder(const TrackHeaderSpec& spec, bool early = false);
    void setRecord(uint32_t slot, const Bytes& record);
    const Bytes& bytes() const { return bytes_; }
    uint64_t slotSize() const { return slotSize_; }

private:
    Bytes bytes_;
    uint64_t slotAreaStart_;
    uint64_t slotSize_;
    uint64_t slotCount_;
};

// Writes bytes to a file; false on any error.
bool writeFile(const std::string& path, const Bytes& bytes);

} // namespace testkit
