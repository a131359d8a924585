// AVX2 forms of the SIMD core's kernels; this file alone is compiled for AVX2 and its functions
// are called only where the processor has it. They are the SSE2 kernels at twice the width, but
// for the colour conversion's interleave of blue, green and red, which uses byte shuffles that
// SSE2 does not have.
#include "decode/simd_kernels.h"

#if VIDORIA_SIMD_X86

#include "decode/colour_constants.h"
#include "decode/colour_conversion.h"
#include "decode/field_codec_core.h"
#include "decode/synthesis_edges.h"
#include "decode/wavelet.h"
#include "decode/wavelet_taps.h"

#include <immintrin.h>

#include <cstdint>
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

// ((y + 7168) * 1191) >> 16 in 16-bit lanes, exact for every y: y + 7168 wraps for y > 25599,
// where the high half of the product is then 1191 too small.
inline __m256i lumaOf(__m256i y) {
    using namespace colour;
    const __m256i factor = _mm256_set1_epi16(kLumaFactor);
    const __m256i product =
        _mm256_mulhi_epi16(_mm256_add_epi16(y, _mm256_set1_epi16(kLumaOffset64)), factor);
    const __m256i wrapped = _mm256_cmpgt_epi16(y, _mm256_set1_epi16(INT16_MAX - kLumaOffset64));
    return _mm256_add_epi16(product, _mm256_and_si256(wrapped, factor));
}

// Blue, green and red bytes of 16 pixels, each channel held as the even pixels 0, 2, .., 14 and
// then the odd ones, become their 48 interleaved bytes in two steps. A byte shuffle per channel
// moves channel c of pixel p to byte (3p + c) mod 16, its place within the 16-byte third of the
// output it falls in (3 is odd, so no two pixels of a channel share a place); each third then
// takes, byte by byte, the channel whose byte belongs there.
struct ChannelPlaces {
    alignas(32) int8_t shuffle[3][32];
};

constexpr ChannelPlaces channelPlaces() {
    ChannelPlaces places{};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 32; ++i) {
            const int pixel = (i % 16 + 16 - c) * 11 % 16; // 3 * 11 = 1 (mod 16)
            places.shuffle[c][i] = static_cast<int8_t>(pixel / 2 + 8 * (pixel % 2));
        }
    }
    return places;
}

// Blend masks of one output third in the low lane and another in the high lane: -1 where the
// third takes green, and where it takes red.
struct ThirdChannels {
    alignas(32) int8_t green[32];
    alignas(32) int8_t red[32];
};

constexpr ThirdChannels thirdChannels(int lowThird, int highThird) {
    ThirdChannels third{};
    for (int i = 0; i < 32; ++i) {
        const int channel = (16 * (i < 16 ? lowThird : highThird) + i % 16) % 3;
        third.green[i] = channel == 1 ? -1 : 0;
        third.red[i] = channel == 2 ? -1 : 0;
    }
    return third;
}

inline __m256i loadConstant(const int8_t* bytes) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// 32 pixels at a time, written with three full-width stores; a row's last 32 pixels are
// converted again from its end when the width is not a multiple of 32 (the same bytes).
// Even and odd pixels are computed apart, so that each chroma term meets both pixels of its
// pair without being doubled; the shuffles of the interleave put them back in order.
void convertRowIntegerAvx2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width) {
    using namespace colour;
    if (width < 32) {
        convertRowInteger(y, cb, cr, bgr, width);
        return;
    }
    const __m256i cbToBlue = _mm256_set1_epi16(kCbToBlueFactor);
    const __m256i cbToGreen = _mm256_set1_epi16(kCbToGreenFactor);
    const __m256i crToGreen = _mm256_set1_epi16(kCrToGreenFactor);
    const __m256i crToRed = _mm256_set1_epi16(kCrToRedFactor);
    // A lane's four even 16-bit samples, then its four odd ones.
    const __m256i evenThenOdd = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15));
    static constexpr ChannelPlaces kPlaces = channelPlaces();
    // Output thirds 0 and 5, 1 and 4, 2 and 3 of 32 pixels: thirds 0..2 (pixels 0..15) come
    // from the low lanes, thirds 3..5 (pixels 16..31) from the high lanes.
    static constexpr ThirdChannels kOuter = thirdChannels(0, 2);
    static constexpr ThirdChannels kInner = thirdChannels(1, 1);
    static constexpr ThirdChannels kMiddle = thirdChannels(2, 0);
    const auto convert32 = [&](int x) {
        // Pixels 0..7 with 16..23 and 8..15 with 24..31, from three overlapping loads; their
        // even (odd) pixels are then those of pixels 0..15 in the low lane and of 16..31 in
        // the high lane, in the order of the chroma samples.
        const __m256i middle = load(y + x + 8);
        const __m256i split0 =
            _mm256_shuffle_epi8(lumaOf(_mm256_blend_epi32(load(y + x), middle, 0xF0)), evenThenOdd);
        const __m256i split1 = _mm256_shuffle_epi8(
            lumaOf(_mm256_blend_epi32(middle, load(y + x + 16), 0xF0)), evenThenOdd);
        const __m256i even = _mm256_unpacklo_epi64(split0, split1);
        const __m256i odd = _mm256_unpackhi_epi64(split0, split1);
        const __m256i c0 = load(cb + x / 2);
        const __m256i c1 = load(cr + x / 2);
        // One channel's bytes, moved to their places in the output thirds.
        const auto placed = [&](__m256i term, int c) {
            const __m256i bytes =
                _mm256_packus_epi16(_mm256_add_epi16(even, term), _mm256_add_epi16(odd, term));
            return _mm256_shuffle_epi8(bytes, loadConstant(kPlaces.shuffle[c]));
        };
        const __m256i blue = placed(_mm256_mulhi_epi16(c0, cbToBlue), 0);
        const __m256i green = placed(
            _mm256_add_epi16(_mm256_mulhi_epi16(c0, cbToGreen), _mm256_mulhi_epi16(c1, crToGreen)),
            1);
        const __m256i red = placed(_mm256_mulhi_epi16(c1, crToRed), 2);
        const auto thirds = [&](const ThirdChannels& t) {
            return _mm256_blendv_epi8(_mm256_blendv_epi8(blue, green, loadConstant(t.green)), red,
                                      loadConstant(t.red));
        };
        const __m256i outer = thirds(kOuter);
        const __m256i inner = thirds(kInner);
        __m256i* out = reinterpret_cast<__m256i*>(bgr + 3 * x);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(outer, inner, 0x20));
        _mm256_storeu_si256(out + 1, thirds(kMiddle));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(inner, outer, 0x31));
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
