/*
 * Builds track files, picture records and single-picture files as little-endian byte images with
 * fixed offsets. The head functions write the fields first and the check last, because the check
 * is computed over those fields. TrackBuilder puts a head in front of zeroed slots and copies
 * finished records into them; writeFile stores the result.
 */
#include "testkit/track_writer.h"

#include "base/bytes.h"
#include "base/checksums.h"

#include <algorithm>
#include <cstdio>

namespace testkit {

namespace {

// The head has at least 100 bytes, so fixed offsets up to 99 stay inside it even for a prefix of
// 10, which alone would give 14.
Bytes headWithPrefix(uint32_t prefix) {
    Bytes head(static_cast<size_t>(prefix) + 4, 0);
    if (head.size() < 100) {
        head.resize(100, 0);
    }
    writeLe32(head.data(), prefix);
    return head;
}

} // namespace

Bytes trackHeadV5(const TrackHeaderSpec& spec) {
    Bytes head = headWithPrefix(spec.prefix);
    writeLe16(&head[8], spec.version);
    writeLe64(&head[16], spec.slotCount);
    writeLe64(&head[40], spec.writeIndex);
    writeLe32(&head[48], spec.wrapped ? 2u : 0u);
    writeLe16(&head[56], spec.slotSizeKiB);
    // Covers bytes 8 to 99 and is stored at 6, outside that range. Flipping one bit is enough to
    // make it wrong.
    uint16_t check = crc16Umts(&head[8], 92);
    if (spec.breakCheck) {
        check ^= 1;
    }
    writeLe16(&head[6], check);
    return head;
}

Bytes trackHeadEarly(const TrackHeaderSpec& spec) {
    Bytes head = headWithPrefix(spec.prefix);
    writeLe16(&head[12], spec.slotSizeKiB);
    writeLe32(&head[14], static_cast<uint32_t>(spec.slotCount));
    writeLe32(&head[26], spec.wrapped ? 2u : 0u);
    writeLe32(&head[30], static_cast<uint32_t>(spec.writeIndex));
    // Covers bytes 4 to 97; the result goes to byte 99.
    uint8_t check = earlyHeaderCheck(&head[4], 94);
    if (spec.breakCheck) {
        check ^= 1;
    }
    head[99] = check;
    return head;
}

Bytes pictureRecordWithLength(const Bytes& header512, const Bytes& data, int32_t lengthWord,
                              uint64_t slotSize) {
    Bytes record(slotSize, 0);
    std::copy_n(header512.begin(),
                std::min<size_t>(header512.size(), std::min<uint64_t>(512, slotSize)),
                record.begin());
    if (slotSize >= 516) {
        writeLe32(&record[512], static_cast<uint32_t>(lengthWord));
        // The condition above keeps this subtraction from wrapping. A 65536-byte slot has room for
        // 65020 data bytes; the length word stays as given when data is cut.
        const size_t room = slotSize - 516;
        std::copy_n(data.begin(), std::min(room, data.size()), record.begin() + 516);
    }
    return record;
}

Bytes pictureRecord(const Bytes& header512, const Bytes& data, uint64_t slotSize) {
    return pictureRecordWithLength(header512, data, static_cast<int32_t>(data.size()), slotSize);
}

Bytes singlePictureFile(const Bytes& data, Bytes header512) {
    header512.resize(512, 0);
    writeLe32(&header512[508], 0xBBBBBBBBu);
    Bytes file = data;
    file.insert(file.end(), header512.begin(), header512.end());
    return file;
}

TrackBuilder::TrackBuilder(const TrackHeaderSpec& spec, bool early)
    : bytes_(early ? trackHeadEarly(spec) : trackHeadV5(spec)),
      slotAreaStart_(static_cast<uint64_t>(spec.prefix) + 4),
      slotSize_(static_cast<uint64_t>(spec.slotSizeKiB) * 1024), slotCount_(spec.slotCount) {
    bytes_.resize(slotAreaStart_ + slotSize_ * slotCount_, 0);
}

void TrackBuilder::setRecord(uint32_t slot, const Bytes& record) {
    if (slot >= slotCount_) {
        return;
    }
    // With prefix 96 and 64 KiB slots, slot 2 starts at 100 + 2 * 65536 = 131172. A longer record
    // is cut so that it cannot run into the next slot; a shorter one leaves the rest of the slot
    // as it was.
    const uint64_t offset = slotAreaStart_ + slot * slotSize_;
    std::copy_n(record.begin(), std::min<uint64_t>(record.size(), slotSize_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

} // namespace testkit
