// AVX2 forms of the SIMD core's kernels; this file alone is compiled for AVX2 and its functions
// are called only where the processor has it. They are the SSE2 kernels at twice the width.
#include "decode/simd_kernels.h"

#if VIDORIA_SIMD_X86

#include "decode/colour_constants.h"
#include "decode/colour_conversion.h"
#include "decode/field_codec_core.h"
#include "decode/synthesis_edges.h"
#include "decode/wavelet.h"
#include "decode/wavelet_taps.h"

#include <immintrin.h>

#include <cstring>

namespace fieldcodec {

namespace {

__m256i taps(int16_t first, int16_t second) {
    return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(first)) |
                             (static_cast<int32_t>(static_cast<uint16_t>(second)) << 16));
}

inline __m256i load(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void store(int16_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Sixteen sums >> 14, each kept as its low 16 bits. The lane-wise unpacks put samples 0..3
// and 8..11 into lo, 4..7 and 12..15 into hi; the lane-wise pack restores their order.
inline __m256i wrapToSamples(__m256i lo, __m256i hi) {
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    return _mm256_packus_epi32(_mm256_and_si256(_mm256_srai_epi32(lo, kTapShift), lowHalves),
                               _mm256_and_si256(_mm256_srai_epi32(hi, kTapShift), lowHalves));
}

// Stores the first `count` of 16 samples.
inline void storeSamples(int16_t* out, __m256i v, int count) {
    if (count >= 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        return;
    }
    alignas(32) int16_t part[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part), v);
    std::memcpy(out, part, sizeof(int16_t) * static_cast<size_t>(count));
}

struct Pairs {
    __m256i lo;
    __m256i hi;
};

inline Pairs pairsOf(__m256i first, __m256i second) {
    return {_mm256_unpacklo_epi16(first, second), _mm256_unpackhi_epi16(first, second)};
}

inline void accumulate(Pairs& sum, const Pairs& p, __m256i t) {
    sum.lo = _mm256_add_epi32(sum.lo, _mm256_madd_epi16(p.lo, t));
    sum.hi = _mm256_add_epi32(sum.hi, _mm256_madd_epi16(p.hi, t));
}

void synthesizeColumnsAvx2(int16_t* plane, ptrdiff_t stride, int width, int rows) {
    if (rows <= 0 || rows > kMaxLine) {
        return;
    }
    const int low = (rows + 1) / 2;
    PairRows source[kMaxLine / 2 + kPairsBefore + kPairsAfter + 1];
    columnPairRows(rows, source);
    const __m256i even0 = taps(kEvenTap3, kEvenTap2), even1 = taps(kEvenTap1, kEvenTap0),
                  even2 = taps(kEvenTap1, kEvenTap2), even3 = taps(kEvenTap3, 0);
    const __m256i odd0 = taps(kOddTap4, kOddTap3), odd1 = taps(kOddTap2, kOddTap1),
                  odd2 = taps(kOddTap0, kOddTap1), odd3 = taps(kOddTap2, kOddTap3),
                  odd4 = taps(kOddTap4, 0);
    const __m256i zero = _mm256_setzero_si256();
    Pairs pairs[kMaxLine / 2 + kPairsBefore + kPairsAfter + 1];
    for (int x0 = 0; x0 < width; x0 += 16) {
        for (int t = 0; t < low + kPairsBefore + kPairsAfter; ++t) {
            pairs[t] = pairsOf(load(plane + source[t].first * stride + x0),
                               load(plane + source[t].second * stride + x0));
        }
        const int lanes = width - x0 < 16 ? width - x0 : 16;
        for (int m = 0; m < low; ++m) {
            const Pairs* p = pairs + m; // p[0] is pair m - 2
            Pairs even{zero, zero};
            accumulate(even, p[0], even0);
            accumulate(even, p[1], even1);
            accumulate(even, p[2], even2);
            accumulate(even, p[3], even3);
            storeSamples(plane + 2 * m * stride + x0, wrapToSamples(even.lo, even.hi), lanes);
            if (2 * m + 1 < rows) {
                Pairs odd{zero, zero};
                accumulate(odd, p[0], odd0);
                accumulate(odd, p[1], odd1);
                accumulate(odd, p[2], odd2);
                accumulate(odd, p[3], odd3);
                accumulate(odd, p[4], odd4);
                storeSamples(plane + (2 * m + 1) * stride + x0, wrapToSamples(odd.lo, odd.hi),
                             lanes);
            }
        }
    }
}

// Horizontal synthesis on each line interleaved into scratch memory: madd of the neighbouring
// pairs (x[j + d], x[j + d + 1]) gives the even outputs j + 2m and the odd outputs j + 2m + 1
// of 16 samples at once, already in order. The next line is interleaved while this one is
// filtered, so that no load waits for the stores of its own copy.
void synthesizeRowsAvx2(int16_t* plane, ptrdiff_t stride, int rows, int width) {
    if (width <= 0 || width > kMaxLine) {
        return;
    }
    // Even outputs take the pairs at j - 4, j - 2, j, j + 2; odd outputs those at j - 4 .. j + 4,
    // so that both share five loads.
    const __m256i even0 = taps(0, kEvenTap3), even1 = taps(kEvenTap2, kEvenTap1),
                  even2 = taps(kEvenTap0, kEvenTap1), even3 = taps(kEvenTap2, kEvenTap3);
    const __m256i odd0 = taps(0, kOddTap4), odd1 = taps(kOddTap3, kOddTap2),
                  odd2 = taps(kOddTap1, kOddTap0), odd3 = taps(kOddTap1, kOddTap2),
                  odd4 = taps(kOddTap3, kOddTap4);
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    constexpr int kLineLength = kLineBefore + kMaxLine + kLineAfter;
    alignas(32) int16_t buffers[2][kLineLength] = {};
    const int lowCount = (width + 1) / 2;
    const auto interleave = [&](int r) {
        const int16_t* line = plane + r * stride;
        int16_t* x = buffers[r % 2] + kLineBefore;
        for (int k = 0; k < lowCount; k += 16) {
            const __m256i l = load(line + k);
            const __m256i h = load(line + lowCount + k);
            const __m256i lo = _mm256_unpacklo_epi16(l, h);
            const __m256i hi = _mm256_unpackhi_epi16(l, h);
            store(x + 2 * k, _mm256_permute2x128_si256(lo, hi, 0x20));
            store(x + 2 * k + 16, _mm256_permute2x128_si256(lo, hi, 0x31));
        }
        extendInterleaved(line, width, x);
    };
    interleave(0);
    for (int r = 0; r < rows; ++r) {
        if (r + 1 < rows) {
            interleave(r + 1);
        }
        int16_t* line = plane + r * stride;
        const int16_t* x = buffers[r % 2] + kLineBefore;
        for (int j = 0; j < width; j += 16) {
            // The pairs at j - 2 and j + 2 are those at j - 4 and j + 4 moved by a pair (lane
            // by lane, the two are neighbours in the line).
            const __m256i p0 = load(x + j - 4), p4 = load(x + j + 4);
            const __m256i p1 = _mm256_alignr_epi8(p4, p0, 4), p3 = _mm256_alignr_epi8(p4, p0, 12);
            const __m256i p2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(x + j));
            __m256i e = _mm256_madd_epi16(p0, even0);
            e = _mm256_add_epi32(e, _mm256_madd_epi16(p1, even1));
            e = _mm256_add_epi32(e, _mm256_madd_epi16(p2, even2));
            e = _mm256_add_epi32(e, _mm256_madd_epi16(p3, even3));
            __m256i o = _mm256_madd_epi16(p0, odd0);
            o = _mm256_add_epi32(o, _mm256_madd_epi16(p1, odd1));
            o = _mm256_add_epi32(o, _mm256_madd_epi16(p2, odd2));
            o = _mm256_add_epi32(o, _mm256_madd_epi16(p3, odd3));
            o = _mm256_add_epi32(o, _mm256_madd_epi16(p4, odd4));
            // Output j + 2m is the low half of 32-bit lane m, output j + 2m + 1 the high half:
            // both keep the low 16 bits of their sum >> 14.
            const __m256i y =
                _mm256_or_si256(_mm256_and_si256(_mm256_srai_epi32(e, kTapShift), lowHalves),
                                _mm256_slli_epi32(_mm256_srai_epi32(o, kTapShift), 16));
            storeSamples(line + j, y, width - j);
        }
    }
}

// 32 pixels at a time, written with three full-width stores; a row's last 32 pixels are
// converted again from its end when the width is not a multiple of 32 (the same bytes).
void convertRowIntegerAvx2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width) {
    using namespace colour;
    if (width < 32) {
        convertRowInteger(y, cb, cr, bgr, width);
        return;
    }
    const __m256i lumaTaps = taps(kLumaFactor, kLumaFactor);
    const __m256i lumaOffset = _mm256_set1_epi16(kLumaOffset64);
    const __m256i cbToBlue = _mm256_set1_epi16(kCbToBlueFactor);
    const __m256i cbToGreen = _mm256_set1_epi16(kCbToGreenFactor);
    const __m256i crToGreen = _mm256_set1_epi16(kCrToGreenFactor);
    const __m256i crToRed = _mm256_set1_epi16(kCrToRedFactor);
    // Byte shuffles that spread 16 blue, green or red bytes over the 48 bytes of 16 pixels,
    // one third (part) at a time; both 128-bit lanes use the same.
    alignas(16) static const int8_t kSpread[3][3][16] = {
        {{0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5},
         {-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1},
         {-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1}},
        {{-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1},
         {5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10},
         {-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1}},
        {{-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1},
         {-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1},
         {10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15}}};
    __m256i spread[3][3];
    for (int c = 0; c < 3; ++c) {
        for (int part = 0; part < 3; ++part) {
            spread[c][part] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread[c][part])));
        }
    }
    // ((y + offset) * factor) >> 16 in 32 bits, as madd of (y, offset) with (factor, factor);
    // the lane-wise unpacks and pack keep the samples in order.
    const auto luma = [&](const int16_t* p) {
        const __m256i v = load(p);
        const __m256i lo = _mm256_srai_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi16(v, lumaOffset), lumaTaps), 16);
        const __m256i hi = _mm256_srai_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi16(v, lumaOffset), lumaTaps), 16);
        return _mm256_packs_epi32(lo, hi);
    };
    // Luma plus a chroma term of pixels 0..31, saturated to bytes: pixels 0..15 in the low
    // lane, 16..31 in the high lane.
    const auto channel = [](__m256i luma0, __m256i luma1, __m256i term) {
        const __m256i first = _mm256_adds_epi16(luma0, _mm256_unpacklo_epi16(term, term));
        const __m256i second = _mm256_adds_epi16(luma1, _mm256_unpackhi_epi16(term, term));
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    };
    const auto convert32 = [&](int x) {
        // Chroma of pixels 0..31, ordered so that the lane-wise unpacks double each sample
        // for pixels 0..15 (low) and 16..31 (high).
        const __m256i c0 = _mm256_permute4x64_epi64(load(cb + x / 2), 0xD8);
        const __m256i c1 = _mm256_permute4x64_epi64(load(cr + x / 2), 0xD8);
        const __m256i luma0 = luma(y + x);
        const __m256i luma1 = luma(y + x + 16);
        const __m256i blue = channel(luma0, luma1, _mm256_mulhi_epi16(c0, cbToBlue));
        const __m256i green = channel(
            luma0, luma1,
            _mm256_add_epi16(_mm256_mulhi_epi16(c0, cbToGreen), _mm256_mulhi_epi16(c1, crToGreen)));
        const __m256i red = channel(luma0, luma1, _mm256_mulhi_epi16(c1, crToRed));
        // part[p] holds third p of pixels 0..15 in its low lane and of 16..31 in its high lane.
        __m256i part[3];
        for (int p = 0; p < 3; ++p) {
            part[p] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(blue, spread[0][p]),
                                                      _mm256_shuffle_epi8(green, spread[1][p])),
                                      _mm256_shuffle_epi8(red, spread[2][p]));
        }
        __m256i* out = reinterpret_cast<__m256i*>(bgr + 3 * x);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(part[0], part[1], 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(part[2], part[0], 0x30));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(part[1], part[2], 0x31));
    };
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        convert32(x);
    }
    if (x < width) {
        convert32(width - 32);
    }
}

} // namespace

void overrideWithAvx2(FieldCodecCore& core) {
    core.name = "avx2";
    core.synthesis = {synthesizeColumnsAvx2, synthesizeRowsAvx2};
    core.convertRow = convertRowIntegerAvx2;
}

} // namespace fieldcodec

#endif
