// The AVX2 row kernel of the stretch onto 32-bit pixels: two shuffle groups (eight pixels) per
// step when every group of the row is shuffled, the rest as the SSSE3 kernel does it;
// contiguous columns (one to one) with one fixed shuffle, the source row read straight on.
#include "platform/stretch_kernels.h"

#include <immintrin.h>

#include <algorithm>

namespace platform {

// Declared where it is chosen, in stretch_kernels.cpp.
const StretchKernels& avx2StretchKernels();

namespace {

void row32Avx2Contiguous(const StretchColumns& columns, uint32_t* to, const uint8_t* from,
                         size_t available) {
    const size_t count = columns.offsets.size();
    const uint8_t* source = from + columns.offsets[0];
    // Eight pixels from the 16 bytes at 3 j and the 16 at 3 j + 12; both loads stay inside the
    // available bytes.
    const size_t start = static_cast<size_t>(columns.offsets[0]);
    const size_t loadable = available >= start + 28 ? (available - start - 28) / 3 + 1 : 0;
    const size_t end = std::min(count, loadable) / 8 * 8;
    const __m256i shuffle =
        _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 0, 1, 2,
                         -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    size_t j = 0;
    for (; j < end; j += 8) {
        const uint8_t* p = source + 3 * j;
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + j),
                            _mm256_or_si256(_mm256_shuffle_epi8(bytes, shuffle), opaque));
    }
    row32Ssse3ContiguousFrom(columns, to, from, available, j);
}

void row32Avx2(const StretchColumns& columns, uint32_t* to, const uint8_t* from, size_t available) {
    if (columns.contiguous) {
        row32Avx2Contiguous(columns, to, from, available);
        return;
    }
    size_t g = 0;
    if (columns.groupReach >= 0 && static_cast<size_t>(columns.groupReach) <= available) {
        const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const int32_t* bases = columns.groupBase.data();
        const auto* shuffles = reinterpret_cast<const __m256i*>(columns.groupShuffle.data());
        const size_t pairs = columns.groupBase.size() / 2;
        auto* out = reinterpret_cast<__m256i*>(to);
        for (size_t i = 0; i < pairs; ++i) {
            const __m128i low =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[2 * i]));
            const __m128i high =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[2 * i + 1]));
            const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            _mm256_storeu_si256(
                out + i, _mm256_or_si256(
                             _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(shuffles + i)), opaque));
        }
        g = pairs * 2;
    } else if (wordsReadable(columns, available)) {
        // Groups too wide for a shuffle (a reduction): eight pixels per gather.
        const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const auto* offsets = reinterpret_cast<const __m256i*>(columns.offsets.data());
        const size_t octets = columns.offsets.size() / 8;
        auto* out = reinterpret_cast<__m256i*>(to);
        for (size_t i = 0; i < octets; ++i) {
            const __m256i pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(from),
                                                          _mm256_loadu_si256(offsets + i), 1);
            _mm256_storeu_si256(out + i, _mm256_or_si256(pixels, opaque));
        }
        g = octets * 2;
    }
    row32Ssse3From(columns, to, from, available, g);
}

constexpr StretchKernels kAvx2{prepareShuffleGroups, row32Avx2};

} // namespace

const StretchKernels& avx2StretchKernels() {
    return kAvx2;
}

} // namespace platform
