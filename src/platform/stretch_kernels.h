// The row kernels of the stretch onto 32-bit pixels: a plain one and, where the processor has
// them, SSSE3 and AVX2 ones that move four or eight pixels per byte shuffle. All write exactly
// the same pixels; the tests compare them on every size they draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

// The source columns of one stretch, the same for every row: the byte offset of the source
// pixel of each destination column, left to right, all inside the source row.
struct StretchColumns {
    std::vector<int32_t> offsets;
    // The largest of the offsets: a row of which it and three more bytes may be read gives
    // every pixel as one 32-bit read.
    int32_t highest = 0;
    // Filled by a kernel's prepare: for each group of four columns whose source pixels lie
    // within 16 bytes, the offset of the group's first source byte, else -1, and the byte
    // shuffle that picks the group's pixels out of those 16 bytes.
    std::vector<int32_t> groupBase;
    std::vector<uint8_t> groupShuffle;
    // The bytes of a source row that the groups read, or -1 when some group is not shuffled.
    int64_t groupReach = -1;
    // Filled only when some group is not shuffled (a reduction): each group taken as two pairs
    // of columns, each pair's source pixels within 16 bytes. Per pair, at pairSlot, the offset
    // of its first source byte and a shuffle of 16 bytes: the low pair's fills the group's
    // first eight bytes, the high pair's its last eight.
    std::vector<int32_t> pairBase;
    std::vector<uint8_t> pairShuffle;
    // The bytes of a source row that the pairs read, or -1 when some pair is not shuffled.
    int64_t pairReach = -1;
    // Whether each column takes the next source pixel (a picture shown one to one): the
    // shuffle is then the same for every group and needs no table.
    bool contiguous = false;
};

// Where the low (half 0) or high (half 1) pair of a group lies among the pairs: the low pairs
// of two neighbouring groups side by side, then their high pairs, so that one 32-byte load
// gives the shuffles of eight columns.
inline size_t pairSlot(size_t group, size_t half) {
    return group / 2 * 4 + half * 2 + group % 2;
}

struct StretchKernels {
    void (*prepare)(StretchColumns& columns);
    // Writes columns.offsets.size() pixels to `to` as 32-bit words 0xFFRRGGBB from the source
    // row `from`, of which `available` bytes may be read.
    void (*row32)(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                  size_t available);
};

// The 24-bit pixel at `offset` of a source row as 0xFFRRGGBB: read as one word when the row's
// `available` bytes reach past it, byte by byte at the end of the bitmap.
inline uint32_t opaquePixelAt(const uint8_t* row, int32_t offset, size_t available) {
    const uint8_t* p = row + offset;
    if (static_cast<size_t>(offset) + 4 <= available) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        return word | 0xFF000000u;
    }
    return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
           p[0];
}

// Whether every pixel of the row can be read as one word from a row of `available` bytes.
inline bool wordsReadable(const StretchColumns& columns, size_t available) {
    return static_cast<size_t>(columns.highest) + 4 <= available;
}

// The prepare of the shuffling kernels: fills the groups of the columns, or their pairs.
void prepareShuffleGroups(StretchColumns& columns);
// The SSSE3 row of contiguous columns from pixel firstPixel on, with the row's tail. Only
// called where the processor has SSSE3.
void row32Ssse3ContiguousFrom(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                              size_t available, size_t firstPixel);
// The SSSE3 row from group firstGroup on, with the row's tail (the AVX2 kernel finishes its
// rows with it). Only called where the processor has SSSE3.
void row32Ssse3From(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                    size_t available, size_t firstGroup);

const StretchKernels& plainStretchKernels();
enum class StretchLevel { Plain, Ssse3, Avx2 };

// The kernels of a level, or null where they are not built or the processor lacks it.
const StretchKernels* stretchKernels(StretchLevel level);
// The fastest kernels this processor runs.
const StretchKernels& bestStretchKernels();

} // namespace platform
