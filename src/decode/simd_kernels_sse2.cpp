#include "decode/simd_kernels.h"

#if VIDORIA_SIMD_X86

#include "decode/colour_constants.h"
#include "decode/colour_conversion.h"
#include "decode/field_codec_core.h"
#include "decode/synthesis_edges.h"
#include "decode/wavelet.h"
#include "decode/wavelet_taps.h"

#include <emmintrin.h>

#include <cstring>

namespace fieldcodec {

namespace {

// A pair of 16-bit taps for _mm_madd_epi16: lane pair (a, b) times (ta, tb) gives
// ta * a + tb * b in 32 bits, so no sum of two samples is ever formed in 16 bits.
__m128i taps(int16_t first, int16_t second) {
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(first)) |
                          (static_cast<int32_t>(static_cast<uint16_t>(second)) << 16));
}

inline __m128i load(const int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store(int16_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Eight sums >> 14, each kept as its low 16 bits; lo holds lanes 0..3, hi lanes 4..7.
inline __m128i wrapToSamples(__m128i lo, __m128i hi) {
    lo = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(lo, kTapShift), 16), 16);
    hi = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(hi, kTapShift), 16), 16);
    return _mm_packs_epi32(lo, hi);
}

// Stores the first `count` of eight samples.
inline void storeSamples(int16_t* out, __m128i v, int count) {
    if (count >= 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        return;
    }
    alignas(16) int16_t part[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(part), v);
    std::memcpy(out, part, sizeof(int16_t) * static_cast<size_t>(count));
}

// A pair of neighbouring samples (first, second) of eight lines, as the two halves of
// their interleaving.
struct Pairs {
    __m128i lo;
    __m128i hi;
};

inline Pairs pairsOf(__m128i first, __m128i second) {
    return {_mm_unpacklo_epi16(first, second), _mm_unpackhi_epi16(first, second)};
}

inline void accumulate(Pairs& sum, const Pairs& p, __m128i t) {
    sum.lo = _mm_add_epi32(sum.lo, _mm_madd_epi16(p.lo, t));
    sum.hi = _mm_add_epi32(sum.hi, _mm_madd_epi16(p.hi, t));
}

// Vertical synthesis, eight columns at a time: the pairs (sample 2t + 1, sample 2t + 2) of the
// interleaved columns are formed once, and every output row combines four or five of them.
void synthesizeColumnsSse2(int16_t* plane, ptrdiff_t stride, int width, int rows) {
    if (rows <= 0 || rows > kMaxLine) {
        return;
    }
    const int low = (rows + 1) / 2;
    PairRows source[kMaxLine / 2 + kPairsBefore + kPairsAfter + 1];
    columnPairRows(rows, source);
    const __m128i even0 = taps(kEvenTap3, kEvenTap2), even1 = taps(kEvenTap1, kEvenTap0),
                  even2 = taps(kEvenTap1, kEvenTap2), even3 = taps(kEvenTap3, 0);
    const __m128i odd0 = taps(kOddTap4, kOddTap3), odd1 = taps(kOddTap2, kOddTap1),
                  odd2 = taps(kOddTap0, kOddTap1), odd3 = taps(kOddTap2, kOddTap3),
                  odd4 = taps(kOddTap4, 0);
    const __m128i zero = _mm_setzero_si128();
    Pairs pairs[kMaxLine / 2 + kPairsBefore + kPairsAfter + 1];
    for (int x0 = 0; x0 < width; x0 += 8) {
        for (int t = 0; t < low + kPairsBefore + kPairsAfter; ++t) {
            pairs[t] = pairsOf(load(plane + source[t].first * stride + x0),
                               load(plane + source[t].second * stride + x0));
        }
        const int lanes = width - x0 < 8 ? width - x0 : 8;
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
// of 8 samples at once, already in order. The next line is interleaved while this one is
// filtered, so that no load waits for the stores of its own copy.
void synthesizeRowsSse2(int16_t* plane, ptrdiff_t stride, int rows, int width) {
    if (width <= 0 || width > kMaxLine) {
        return;
    }
    // Even outputs take the pairs at j - 4, j - 2, j, j + 2; odd outputs those at j - 4 .. j + 4,
    // so that both share five loads.
    const __m128i even0 = taps(0, kEvenTap3), even1 = taps(kEvenTap2, kEvenTap1),
                  even2 = taps(kEvenTap0, kEvenTap1), even3 = taps(kEvenTap2, kEvenTap3);
    const __m128i odd0 = taps(0, kOddTap4), odd1 = taps(kOddTap3, kOddTap2),
                  odd2 = taps(kOddTap1, kOddTap0), odd3 = taps(kOddTap1, kOddTap2),
                  odd4 = taps(kOddTap3, kOddTap4);
    const __m128i lowHalves = _mm_set1_epi32(0xFFFF);
    constexpr int kLineLength = kLineBefore + kMaxLine + kLineAfter;
    alignas(32) int16_t buffers[2][kLineLength] = {};
    const int lowCount = (width + 1) / 2;
    const auto interleave = [&](int r) {
        const int16_t* line = plane + r * stride;
        int16_t* x = buffers[r % 2] + kLineBefore;
        for (int k = 0; k < lowCount; k += 8) {
            const __m128i l = load(line + k);
            const __m128i h = load(line + lowCount + k);
            store(x + 2 * k, _mm_unpacklo_epi16(l, h));
            store(x + 2 * k + 8, _mm_unpackhi_epi16(l, h));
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
        for (int j = 0; j < width; j += 8) {
            const __m128i p0 = load(x + j - 4), p1 = load(x + j - 2), p2 = load(x + j),
                          p3 = load(x + j + 2), p4 = load(x + j + 4);
            __m128i e = _mm_madd_epi16(p0, even0);
            e = _mm_add_epi32(e, _mm_madd_epi16(p1, even1));
            e = _mm_add_epi32(e, _mm_madd_epi16(p2, even2));
            e = _mm_add_epi32(e, _mm_madd_epi16(p3, even3));
            __m128i o = _mm_madd_epi16(p0, odd0);
            o = _mm_add_epi32(o, _mm_madd_epi16(p1, odd1));
            o = _mm_add_epi32(o, _mm_madd_epi16(p2, odd2));
            o = _mm_add_epi32(o, _mm_madd_epi16(p3, odd3));
            o = _mm_add_epi32(o, _mm_madd_epi16(p4, odd4));
            // Output j + 2m is the low half of 32-bit lane m, output j + 2m + 1 the high half:
            // both keep the low 16 bits of their sum >> 14.
            const __m128i y = _mm_or_si128(_mm_and_si128(_mm_srai_epi32(e, kTapShift), lowHalves),
                                           _mm_slli_epi32(_mm_srai_epi32(o, kTapShift), 16));
            storeSamples(line + j, y, width - j);
        }
    }
}

void convertRowIntegerSse2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width) {
    using namespace colour;
    const __m128i lumaTaps = taps(kLumaFactor, kLumaFactor);
    const __m128i lumaOffset = _mm_set1_epi16(kLumaOffset64);
    const __m128i cbToBlue = _mm_set1_epi16(kCbToBlueFactor);
    const __m128i cbToGreen = _mm_set1_epi16(kCbToGreenFactor);
    const __m128i crToGreen = _mm_set1_epi16(kCrToGreenFactor);
    const __m128i crToRed = _mm_set1_epi16(kCrToRedFactor);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        alignas(16) uint8_t planes[3][16];
        const __m128i c0 = load(cb + x / 2);
        const __m128i c1 = load(cr + x / 2);
        const __m128i blue8 = _mm_mulhi_epi16(c0, cbToBlue);
        const __m128i green8 =
            _mm_add_epi16(_mm_mulhi_epi16(c0, cbToGreen), _mm_mulhi_epi16(c1, crToGreen));
        const __m128i red8 = _mm_mulhi_epi16(c1, crToRed);
        __m128i channel[3][2];
        for (int half = 0; half < 2; ++half) {
            const __m128i luma = load(y + x + 8 * half);
            // ((y + offset) * factor) >> 16 in 32 bits, as madd of (y, offset) with
            // (factor, factor).
            const __m128i lo =
                _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(luma, lumaOffset), lumaTaps), 16);
            const __m128i hi =
                _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(luma, lumaOffset), lumaTaps), 16);
            const __m128i scaled = _mm_packs_epi32(lo, hi);
            const auto spread = [&](__m128i v) {
                return half == 0 ? _mm_unpacklo_epi16(v, v) : _mm_unpackhi_epi16(v, v);
            };
            channel[0][half] = _mm_adds_epi16(scaled, spread(blue8));
            channel[1][half] = _mm_adds_epi16(scaled, spread(green8));
            channel[2][half] = _mm_adds_epi16(scaled, spread(red8));
        }
        for (int c = 0; c < 3; ++c) {
            _mm_store_si128(reinterpret_cast<__m128i*>(planes[c]),
                            _mm_packus_epi16(channel[c][0], channel[c][1]));
        }
        uint8_t* p = bgr + 3 * x;
        for (int i = 0; i < 16; ++i) {
            p[3 * i] = planes[0][i];
            p[3 * i + 1] = planes[1][i];
            p[3 * i + 2] = planes[2][i];
        }
    }
    convertRowInteger(y + x, cb + x / 2, cr + x / 2, bgr + 3 * x, width - x);
}

} // namespace

void overrideWithSse2(FieldCodecCore& core) {
    core.name = "sse2";
    core.synthesis = {synthesizeColumnsSse2, synthesizeRowsSse2};
    core.convertRow = convertRowIntegerSse2;
}

} // namespace fieldcodec

#endif
