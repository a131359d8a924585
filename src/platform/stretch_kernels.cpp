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

} // namespace

void prepareShuffleGroups(StretchColumns& columns) {
    const size_t groups = columns.offsets.size() / kShuffleGroup;
    columns.groupBase.assign(groups, -1);
    columns.groupShuffle.assign(groups * 16, 0);
    columns.groupReach = 0;
    for (size_t g = 0; g < groups; ++g) {
        const int32_t* offsets = columns.offsets.data() + g * kShuffleGroup;
        int32_t low = offsets[0];
        int32_t high = offsets[0];
        for (size_t i = 1; i < kShuffleGroup; ++i) {
            low = std::min(low, offsets[i]);
            high = std::max(high, offsets[i]);
        }
        if (high + 3 - low > 16) {
            columns.groupReach = -1;
            continue;
        }
        if (columns.groupReach >= 0) {
            columns.groupReach = std::max<int64_t>(columns.groupReach, low + 16);
        }
        columns.groupBase[g] = low;
        uint8_t* shuffle = columns.groupShuffle.data() + g * 16;
        for (size_t i = 0; i < kShuffleGroup; ++i) {
            const auto at = static_cast<uint8_t>(offsets[i] - low);
            shuffle[i * 4] = at;
            shuffle[i * 4 + 1] = static_cast<uint8_t>(at + 1);
            shuffle[i * 4 + 2] = static_cast<uint8_t>(at + 2);
            shuffle[i * 4 + 3] = 0x80; // zero, then made opaque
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
