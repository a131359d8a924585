#include "platform/stretch_kernels.h"

#include "platform/cpu_features.h"

#include <algorithm>

#ifndef VIDORIA_SIMD_X86
#define VIDORIA_SIMD_X86 0
#endif

namespace platform {

namespace {

constexpr size_t kShuffleGroup = 4;

void preparePlain(StretchColumns&) {}

void row32Plain(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                size_t available) {
    const size_t count = columns.offsets.size();
    for (size_t j = 0; j < count; ++j) {
        to[j] = opaquePixelAt(from, columns.offsets[j], available);
    }
}

constexpr StretchKernels kPlain{preparePlain, row32Plain};

// Fills the 16-byte shuffle that places the source pixels of `count` columns at 32-bit words
// first .. first + count - 1 of its output, read from the 16 bytes at the columns' lowest
// offset, and zeros the other words; false, filling nothing, when they do not lie within 16
// bytes. `base` and `reach` take that offset and the bytes of the row read up to its end.
bool fillShuffle(const int32_t* offsets, size_t count, size_t first, uint8_t* shuffle,
                 int32_t& base, int64_t& reach) {
    const auto [low, high] = std::minmax_element(offsets, offsets + count);
    if (*high + 3 - *low > 16) {
        return false;
    }
    base = *low;
    reach = std::max<int64_t>(reach, *low + 16);
    std::fill(shuffle, shuffle + 16, 0x80); // zero, then made opaque
    for (size_t i = 0; i < count; ++i) {
        const auto at = static_cast<uint8_t>(offsets[i] - *low);
        uint8_t* word = shuffle + (first + i) * 4;
        word[0] = at;
        word[1] = static_cast<uint8_t>(at + 1);
        word[2] = static_cast<uint8_t>(at + 2);
    }
    return true;
}

} // namespace

void prepareShuffleGroups(StretchColumns& columns) {
    const size_t groups = columns.offsets.size() / kShuffleGroup;
    columns.groupBase.assign(groups, -1);
    columns.groupShuffle.assign(groups * 16, 0);
    columns.groupReach = 0;
    columns.pairBase.clear();
    columns.pairShuffle.clear();
    columns.pairReach = -1;
    bool allShuffled = true;
    for (size_t g = 0; g < groups; ++g) {
        allShuffled &= fillShuffle(columns.offsets.data() + g * kShuffleGroup, kShuffleGroup, 0,
                                   columns.groupShuffle.data() + g * 16, columns.groupBase[g],
                                   columns.groupReach);
    }
    if (allShuffled) {
        return;
    }
    columns.groupReach = -1;
    // A reduction: columns two source pixels or more apart, up to four, still fit in pairs.
    const size_t slots = (groups + 1) / 2 * 4;
    columns.pairBase.assign(slots, -1);
    columns.pairShuffle.assign(slots * 16, 0);
    columns.pairReach = 0;
    for (size_t g = 0; g < groups; ++g) {
        for (size_t half = 0; half < 2; ++half) {
            const size_t slot = pairSlot(g, half);
            if (!fillShuffle(columns.offsets.data() + g * kShuffleGroup + half * 2, 2, half * 2,
                             columns.pairShuffle.data() + slot * 16, columns.pairBase[slot],
                             columns.pairReach)) {
                columns.pairReach = -1;
                return;
            }
        }
    }
}

const StretchKernels& plainStretchKernels() {
    return kPlain;
}

#if VIDORIA_SIMD_X86
// stretch_kernels_ssse3.cpp and stretch_kernels_avx2.cpp, compiled for their level.
const StretchKernels& ssse3StretchKernels();
const StretchKernels& avx2StretchKernels();
#endif

const StretchKernels* stretchKernels(StretchLevel level) {
    switch (level) {
    case StretchLevel::Plain:
        return &kPlain;
#if VIDORIA_SIMD_X86
    case StretchLevel::Ssse3:
        return cpuHasSsse3() ? &ssse3StretchKernels() : nullptr;
    case StretchLevel::Avx2:
        return cpuHasSsse3() && cpuHasAvx2() ? &avx2StretchKernels() : nullptr;
#else
    case StretchLevel::Ssse3:
    case StretchLevel::Avx2:
        break;
#endif
    }
    return nullptr;
}

const StretchKernels& bestStretchKernels() {
    static const StretchKernels* best = [] {
        for (StretchLevel level : {StretchLevel::Avx2, StretchLevel::Ssse3}) {
            if (const StretchKernels* kernels = stretchKernels(level)) {
                return kernels;
            }
        }
        return &kPlain;
    }();
    return *best;
}

} // namespace platform
