// The AVX2 row kernel of the stretch onto 32-bit pixels: two shuffle groups (eight pixels) per
// step when every group of the row is shuffled, the rest as the SSSE3 kernel does it.
#include "platform/stretch_kernels.h"

#include <immintrin.h>

namespace platform {

// Declared where it is chosen, in stretch_kernels.cpp.
const StretchKernels& avx2StretchKernels();

namespace {

void row32Avx2(const StretchColumns& columns, uint32_t* to, const uint8_t* from, size_t available) {
    size_t g = 0;
    if (columns.groupReach >= 0 && static_cast<size_t>(columns.groupReach) <= available) {
        const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const int32_t* bases = columns.groupBase.data();
        const uint8_t* shuffles = columns.groupShuffle.data();
        for (; g + 2 <= columns.groupBase.size(); g += 2) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[g]));
            const __m128i high =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[g + 1]));
            const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            const __m256i shuffle =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles + g * 16));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + g * 4),
                                _mm256_or_si256(_mm256_shuffle_epi8(bytes, shuffle), opaque));
        }
    }
    row32Ssse3From(columns, to, from, available, g);
}

constexpr StretchKernels kAvx2{prepareShuffleGroups, row32Avx2};

} // namespace

const StretchKernels& avx2StretchKernels() {
    return kAvx2;
}

} // namespace platform
