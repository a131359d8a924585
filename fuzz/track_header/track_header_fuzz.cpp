// Recognises any bytes as a file (first 100 bytes, last four, the size) and maps every
// position of the recognised ring to a slot and an offset.
#include "base/bytes.h"
#include "fuzz_target.h"
#include "track/track_format.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kTrackHeadBytes) {
        return 0;
    }
    const uint64_t fileSize = size;
    const uint32_t trailer = readLe32(data + size - 4);
    const auto layout = recognizeTrack(data, fileSize, trailer);
    if (!layout) {
        return 0;
    }
    const int64_t limit = layout->header.slotCount < 64 ? layout->header.slotCount : 64;
    for (int32_t p = 0; p < limit; ++p) {
        const uint32_t slot = slotOfPosition(*layout, p);
        if (slot >= layout->header.slotCount) {
            __builtin_trap();
        }
        const uint64_t offset = slotOffset(*layout, slot);
        if (offset + layout->slotSize <= fileSize && layout->slotSize >= kRecordDataOffset) {
            const uint8_t* record = data + offset;
            const auto used = usableDataLength(recordDataLength(record), layout->slotSize);
            if (used && *used > layout->slotSize - kRecordDataOffset) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
