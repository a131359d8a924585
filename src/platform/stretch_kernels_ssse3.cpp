// The SSSE3 row kernel of the stretch onto 32-bit pixels: four destination pixels whose
// source pixels lie within 16 bytes (any enlargement, and reductions to about two thirds) are
// picked by one byte shuffle, those of stronger reductions to a quarter by two (a pair each);
// other groups and the row's tail take the plain path. Contiguous
// columns (one to one) take one fixed shuffle and read the source row straight on.
#include "platform/stretch_kernels.h"

#include <tmmintrin.h>

#include <algorithm>
#include <cstring>

namespace platform {

// Declared where it is chosen, in stretch_kernels.cpp.
const StretchKernels& ssse3StretchKernels();

namespace {

constexpr size_t kGroup = 4;

__m128i shuffledGroup(const StretchColumns& columns, const uint8_t* from, size_t g) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + columns.groupBase[g]));
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.groupShuffle.data() + g * 16));
    return _mm_or_si128(_mm_shuffle_epi8(bytes, shuffle),
                        _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// One pair's two pixels in their half of the group, the other half zero.
__m128i shuffledPair(const StretchColumns& columns, const uint8_t* from, size_t slot) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + columns.pairBase[slot]));
    return _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                       columns.pairShuffle.data() + slot * 16)));
}

void row32Ssse3(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                size_t available) {
    if (columns.contiguous) {
        row32Ssse3ContiguousFrom(columns, to, from, available, 0);
    } else {
        row32Ssse3From(columns, to, from, available, 0);
    }
}

constexpr StretchKernels kSsse3{prepareShuffleGroups, row32Ssse3};

} // namespace

void row32Ssse3From(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                    size_t available, size_t firstGroup) {
    const int32_t* offsets = columns.offsets.data();
    const size_t count = columns.offsets.size();
    const size_t groups = columns.groupBase.size();
    const bool allShuffled =
        columns.groupReach >= 0 && static_cast<size_t>(columns.groupReach) <= available;
    const bool pairs =
        columns.pairReach >= 0 && static_cast<size_t>(columns.pairReach) <= available;
    const bool words = wordsReadable(columns, available);
    for (size_t g = firstGroup; g < groups; ++g) {
        const int32_t base = columns.groupBase[g];
        if (allShuffled || (base >= 0 && static_cast<size_t>(base) + 16 <= available)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + g * kGroup),
                             shuffledGroup(columns, from, g));
        } else if (pairs) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + g * kGroup),
                             _mm_or_si128(_mm_or_si128(shuffledPair(columns, from, pairSlot(g, 0)),
                                                       shuffledPair(columns, from, pairSlot(g, 1))),
                                          _mm_set1_epi32(static_cast<int>(0xFF000000u))));
        } else if (words) {
            for (size_t j = g * kGroup; j < g * kGroup + kGroup; ++j) {
                uint32_t word;
                std::memcpy(&word, from + offsets[j], 4);
                to[j] = word | 0xFF000000u;
            }
        } else {
            for (size_t j = g * kGroup; j < g * kGroup + kGroup; ++j) {
                to[j] = opaquePixelAt(from, offsets[j], available);
            }
        }
    }
    for (size_t j = groups * kGroup; j < count; ++j) {
        to[j] = opaquePixelAt(from, offsets[j], available);
    }
}

void row32Ssse3ContiguousFrom(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                              size_t available, size_t firstPixel) {
    const size_t count = columns.offsets.size();
    const uint8_t* source = from + columns.offsets[0];
    // Four pixels from 12 of the 16 bytes loaded; a load stays inside the available bytes.
    const size_t start = static_cast<size_t>(columns.offsets[0]);
    const size_t loadable = available >= start + 16 ? (available - start - 16) / 3 + 1 : 0;
    const size_t end = std::min(count, loadable) / kGroup * kGroup;
    const __m128i shuffle =
        _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    size_t j = firstPixel;
    for (; j + kGroup <= end; j += kGroup) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 3 * j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + j),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, shuffle), opaque));
    }
    for (; j < count; ++j) {
        to[j] = opaquePixelAt(from, columns.offsets[j], available);
    }
}

const StretchKernels& ssse3StretchKernels() {
    return kSsse3;
}

} // namespace platform
