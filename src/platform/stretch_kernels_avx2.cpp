// The AVX2 row kernel of the stretch onto 32-bit pixels: two shuffle groups (eight pixels) per
// step when every group of the row is shuffled, else four shuffled pairs (reductions to a
// quarter), else eight pixels per gather; the rest as the SSSE3 kernel does it;
// contiguous columns (one to one) with one fixed shuffle, the source row read straight on.
#include "platform/stretch_kernels.h"

#include <immintrin.h>

#include <algorithm>

namespace platform {

// Declared where it is chosen, in stretch_kernels.cpp.
const StretchKernels& avx2StretchKernels();

namespace {

// A 32-byte store that straddles two cache lines costs two: rows whose pixels start halfway
// into 32 bytes (as large blocks from malloc do) write their first four pixels alone.
bool halfwayInto32(const uint32_t* to) {
    return (reinterpret_cast<uintptr_t>(to) & 31) == 16;
}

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
    if (halfwayInto32(to) && end >= 8) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, _mm256_castsi256_si128(shuffle)),
                                      _mm256_castsi256_si128(opaque)));
        j = 4;
    }
    for (; j + 8 <= end; j += 8) {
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
        const uint8_t* shuffles = columns.groupShuffle.data();
        const size_t groups = columns.groupBase.size();
        if (halfwayInto32(to) && groups >= 2) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[0]));
            const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffles));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(to),
                _mm_or_si128(_mm_shuffle_epi8(bytes, shuffle), _mm256_castsi256_si128(opaque)));
            g = 1;
        }
        for (; g + 2 <= groups; g += 2) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[g]));
            const __m128i high =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[g + 1]));
            const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            const __m256i shuffle =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles + g * 16));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + g * 4),
                                _mm256_or_si256(_mm256_shuffle_epi8(bytes, shuffle), opaque));
        }
    } else if (columns.pairReach >= 0 && static_cast<size_t>(columns.pairReach) <= available) {
        // A reduction to as little as a quarter: eight pixels from four 16-byte loads, two
        // shuffles and an or.
        const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const int32_t* bases = columns.pairBase.data();
        const uint8_t* shuffles = columns.pairShuffle.data();
        const size_t groups = columns.groupBase.size() / 2 * 2;
        const auto pairs = [&](size_t slot) {
            const __m256i bytes = _mm256_inserti128_si256(
                _mm256_castsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[slot]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bases[slot + 1])), 1);
            return _mm256_shuffle_epi8(
                bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles + slot * 16)));
        };
        for (; g < groups; g += 2) {
            const size_t slot = pairSlot(g, 0);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(to + g * 4),
                _mm256_or_si256(_mm256_or_si256(pairs(slot), pairs(slot + 2)), opaque));
        }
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
