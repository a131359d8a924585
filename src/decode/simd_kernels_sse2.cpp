#include "decode/simd_kernels.h"

#if VIDORIA_SIMD_X86

#include "decode/colour_constants.h"
#include "decode/colour_conversion.h"
#include "decode/field_codec_core.h"
#include "decode/synthesis_edges.h"
#include "decode/wavelet.h"
#include "decode/wavelet_taps.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>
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

// ((y + 7168) * 1191) >> 16 in 16-bit lanes, exact for every y: y + 7168 wraps for y > 25599,
// where the high half of the product is then 1191 too small.
inline __m128i lumaOf(__m128i y) {
    using namespace colour;
    const __m128i factor = _mm_set1_epi16(kLumaFactor);
    const __m128i product =
        _mm_mulhi_epi16(_mm_add_epi16(y, _mm_set1_epi16(kLumaOffset64)), factor);
    const __m128i wrapped = _mm_cmpgt_epi16(y, _mm_set1_epi16(INT16_MAX - kLumaOffset64));
    return _mm_add_epi16(product, _mm_and_si128(wrapped, factor));
}

// Four 32-bit words from two of a and two of b (SHUFPS).
template <int kImmediate> inline __m128i pick(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), kImmediate));
}

// 16 pixels at a time, written with three full-width stores; a row's last 16 pixels are
// converted again from its end when the width is not a multiple of 16 (the same bytes).
// Even and odd pixels are computed apart, so each chroma term meets its two pixels without
// being doubled. The 48 bytes of 16 pixels are 12 32-bit words, three for every two pairs of
// pixels; each is put together from 16-bit words of a pair's bytes, and the twelve are then
// brought in order by six SHUFPS.
void convertRowIntegerSse2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width) {
    using namespace colour;
    if (width < 16) {
        convertRowInteger(y, cb, cr, bgr, width);
        return;
    }
    const __m128i cbToBlue = _mm_set1_epi16(kCbToBlueFactor);
    const __m128i cbToGreen = _mm_set1_epi16(kCbToGreenFactor);
    const __m128i crToGreen = _mm_set1_epi16(kCrToGreenFactor);
    const __m128i crToRed = _mm_set1_epi16(kCrToRedFactor);
    const __m128i lowWords = _mm_set1_epi32(0xFFFF);
    const __m128i lowHalf = taps(1, 0); // madd with it sign-extends each 32-bit lane's low half
    const auto convert16 = [&](int x) {
        const __m128i luma0 = lumaOf(load(y + x));
        const __m128i luma1 = lumaOf(load(y + x + 8));
        // The even and the odd pixel of pairs 0..7, in the order of the chroma samples.
        const __m128i even =
            _mm_packs_epi32(_mm_madd_epi16(luma0, lowHalf), _mm_madd_epi16(luma1, lowHalf));
        const __m128i odd = _mm_packs_epi32(_mm_srai_epi32(luma0, 16), _mm_srai_epi32(luma1, 16));
        const __m128i c0 = load(cb + x / 2);
        const __m128i c1 = load(cr + x / 2);
        const __m128i blue = _mm_mulhi_epi16(c0, cbToBlue);
        const __m128i green =
            _mm_add_epi16(_mm_mulhi_epi16(c0, cbToGreen), _mm_mulhi_epi16(c1, crToGreen));
        const __m128i red = _mm_mulhi_epi16(c1, crToRed);
        // The six bytes of each pair, two kinds to a register.
        const __m128i blueRedEven =
            _mm_packus_epi16(_mm_add_epi16(even, blue), _mm_add_epi16(even, red));
        const __m128i greenEvenBlueOdd =
            _mm_packus_epi16(_mm_add_epi16(even, green), _mm_add_epi16(odd, blue));
        const __m128i greenRedOdd =
            _mm_packus_epi16(_mm_add_epi16(odd, green), _mm_add_epi16(odd, red));
        // A pair's bytes as three 16-bit words: (blue, green) of the even pixel, (red of the
        // even, blue of the odd), (green, red) of the odd pixel.
        const __m128i w0 = _mm_unpacklo_epi8(blueRedEven, greenEvenBlueOdd);
        const __m128i w1 = _mm_unpackhi_epi8(blueRedEven, greenEvenBlueOdd);
        const __m128i w2 =
            _mm_unpacklo_epi8(greenRedOdd, _mm_unpackhi_epi64(greenRedOdd, greenRedOdd));
        // Pairs 2q and 2q + 1 as the three 32-bit words d0[q], d1[q], d2[q] of their 12 bytes.
        const __m128i d0 = _mm_or_si128(_mm_and_si128(w0, lowWords), _mm_slli_epi32(w1, 16));
        const __m128i d1 =
            _mm_or_si128(_mm_and_si128(w2, lowWords), _mm_andnot_si128(lowWords, w0));
        const __m128i d2 = _mm_or_si128(_mm_srli_epi32(w1, 16), _mm_andnot_si128(lowWords, w2));
        // Output words d0[0] d1[0] d2[0] d0[1] | d1[1] d2[1] d0[2] d1[2] | d2[2] d0[3] d1[3] d2[3].
        const __m128i e = pick<_MM_SHUFFLE(2, 0, 2, 0)>(d0, d1); // d0[0] d0[2] d1[0] d1[2]
        const __m128i f = pick<_MM_SHUFFLE(3, 1, 2, 0)>(d2, d0); // d2[0] d2[2] d0[1] d0[3]
        const __m128i g = pick<_MM_SHUFFLE(3, 1, 3, 1)>(d1, d2); // d1[1] d1[3] d2[1] d2[3]
        __m128i* out = reinterpret_cast<__m128i*>(bgr + 3 * x);
        _mm_storeu_si128(out, pick<_MM_SHUFFLE(2, 0, 2, 0)>(e, f));
        _mm_storeu_si128(out + 1, pick<_MM_SHUFFLE(3, 1, 2, 0)>(g, e));
        _mm_storeu_si128(out + 2, pick<_MM_SHUFFLE(3, 1, 3, 1)>(f, g));
    };
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        convert16(x);
    }
    if (x < width) {
        convert16(width - 16);
    }
}

} // namespace

void overrideWithSse2(FieldCodecCore& core) {
    core.name = "sse2";
    core.synthesis = {synthesizeColumnsSse2, synthesizeRowsSse2};
    core.convertRow = convertRowIntegerSse2;
}

} // namespace fieldcodec

#endif
