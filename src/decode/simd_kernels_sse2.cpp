#include "decode/simd_kernels.h"

#if VIDORIA_HAVE_SSE2

#include "decode/colour_conversion.h"
#include "decode/wavelet.h"

#include <emmintrin.h>

#include <cstring>

namespace fieldcodec {

namespace {

constexpr int kReach = 4;

// Pairs of 16-bit taps for _mm_madd_epi16: lane pair (a, b) times (ta, tb) gives
// ta * a + tb * b in 32 bits, so no sum of two samples is ever formed in 16 bits.
__m128i taps(int16_t first, int16_t second) {
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(first)) |
                          (static_cast<int32_t>(static_cast<uint16_t>(second)) << 16));
}

// sum of ta * a + tb * b over 8 lanes, as two vectors of four 32-bit sums.
struct Sum32 {
    __m128i lo;
    __m128i hi;
};

inline void accumulate(Sum32& sum, __m128i a, __m128i b, __m128i t) {
    sum.lo = _mm_add_epi32(sum.lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), t));
    sum.hi = _mm_add_epi32(sum.hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), t));
}

// (sum >> 14) stored as its low 16 bits.
inline __m128i finish(const Sum32& sum) {
    const __m128i lo = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(sum.lo, 14), 16), 16);
    const __m128i hi = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(sum.hi, 14), 16), 16);
    return _mm_packs_epi32(lo, hi);
}

// Even output: 18269 x0 - 8744 (x-1 + x1) - 942 (x-2 + x2) + 552 (x-3 + x3).
inline __m128i evenOutput(__m128i x0, __m128i xm1, __m128i x1, __m128i xm2, __m128i x2, __m128i xm3,
                          __m128i x3) {
    const __m128i zero = _mm_setzero_si128();
    Sum32 sum{zero, zero};
    accumulate(sum, x0, xm1, taps(18269, -8744));
    accumulate(sum, x1, xm2, taps(-8744, -942));
    accumulate(sum, x2, xm3, taps(-942, 552));
    accumulate(sum, x3, zero, taps(552, 0));
    return finish(sum);
}

// Odd output: 19757 x0 + 9687 (x-1 + x1) - 2563 (x-2 + x2) - 1495 (x-3 + x3) + 876 (x-4 + x4).
inline __m128i oddOutput(__m128i x0, __m128i xm1, __m128i x1, __m128i xm2, __m128i x2, __m128i xm3,
                         __m128i x3, __m128i xm4, __m128i x4) {
    const __m128i zero = _mm_setzero_si128();
    Sum32 sum{zero, zero};
    accumulate(sum, x0, xm1, taps(19757, 9687));
    accumulate(sum, x1, xm2, taps(9687, -2563));
    accumulate(sum, x2, xm3, taps(-2563, -1495));
    accumulate(sum, x3, xm4, taps(-1495, 876));
    accumulate(sum, x4, zero, taps(876, 0));
    return finish(sum);
}

inline __m128i load(const int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(int16_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

} // namespace

void synthesizeColumnsSse2(int16_t* plane, ptrdiff_t stride, int width, int rows) {
    if (rows <= 0 || rows > kMaxLine) {
        return;
    }
    const int low = (rows + 1) / 2;
    // Plane row of sample i of the interleaved, extended column, for i = -4 .. rows + 3.
    int source[kMaxLine + 2 * kReach];
    for (int i = -kReach; i < rows + kReach; ++i) {
        const int m = mirrorIndex(i, rows);
        source[i + kReach] = m % 2 == 0 ? m / 2 : low + m / 2;
    }
    __m128i x[kMaxLine + 2 * kReach];
    for (int x0 = 0; x0 < width; x0 += 8) {
        for (int i = 0; i < rows + 2 * kReach; ++i) {
            x[i] = load(plane + source[i] * stride + x0);
        }
        const __m128i* c = x + kReach;
        const int lanes = width - x0 < 8 ? width - x0 : 8;
        for (int j = 0; j < rows; ++j) {
            const __m128i y = j % 2 == 0 ? evenOutput(c[j], c[j - 1], c[j + 1], c[j - 2], c[j + 2],
                                                      c[j - 3], c[j + 3])
                                         : oddOutput(c[j], c[j - 1], c[j + 1], c[j - 2], c[j + 2],
                                                     c[j - 3], c[j + 3], c[j - 4], c[j + 4]);
            int16_t* out = plane + j * stride + x0;
            if (lanes == 8) {
                store(out, y);
            } else {
                alignas(16) int16_t part[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(part), y);
                std::memcpy(out, part, sizeof(int16_t) * lanes);
            }
        }
    }
}

void interleaveLine(const int16_t* line, int n, int16_t* x) {
    const int low = (n + 1) / 2;
    const int high = n - low;
    int k = 0;
    for (; k + 8 <= high; k += 8) {
        const __m128i l = load(line + k);
        const __m128i h = load(line + low + k);
        store(x + 2 * k, _mm_unpacklo_epi16(l, h));
        store(x + 2 * k + 8, _mm_unpackhi_epi16(l, h));
    }
    for (; k < low; ++k) {
        x[2 * k] = line[k];
        if (k < high) {
            x[2 * k + 1] = line[low + k];
        }
    }
    // Only the four samples on each side are reached by taps of kept outputs; the rest of
    // the room is read by whole vectors whose extra outputs are dropped.
    for (int i = 1; i <= 4; ++i) {
        x[-i] = n > i ? x[i] : x[mirrorIndex(-i, n)];
        x[n - 1 + i] = n > i ? x[n - 1 - i] : x[mirrorIndex(n - 1 + i, n)];
    }
    std::memset(x - kLineBefore, 0, sizeof(int16_t) * (kLineBefore - 4));
    std::memset(x + n + 4, 0, sizeof(int16_t) * (kLineAfter - 4));
}

void synthesizeRowsSse2(int16_t* plane, ptrdiff_t stride, int rows, int width) {
    if (width <= 0 || width > kMaxLine) {
        return;
    }
    // Even outputs j + 2m take the pairs (x[j + 2m + d], x[j + 2m + d + 1]) of the loads at
    // j + d, d = -4, -2, 0, 2; odd outputs those at j + 1 + d, d = -4 .. 4.
    const __m128i even0 = taps(0, 552), even1 = taps(-942, -8744), even2 = taps(18269, -8744),
                  even3 = taps(-942, 552);
    const __m128i odd0 = taps(876, -1495), odd1 = taps(-2563, 9687), odd2 = taps(19757, 9687),
                  odd3 = taps(-2563, -1495), odd4 = taps(876, 0);
    const __m128i lowHalves = _mm_set1_epi32(0xFFFF);
    alignas(16) int16_t buffer[kLineBefore + kMaxLine + kLineAfter];
    int16_t* x = buffer + kLineBefore;
    for (int r = 0; r < rows; ++r) {
        int16_t* line = plane + r * stride;
        interleaveLine(line, width, x);
        for (int j = 0; j < width; j += 8) {
            __m128i e = _mm_madd_epi16(load(x + j - 4), even0);
            e = _mm_add_epi32(e, _mm_madd_epi16(load(x + j - 2), even1));
            e = _mm_add_epi32(e, _mm_madd_epi16(load(x + j), even2));
            e = _mm_add_epi32(e, _mm_madd_epi16(load(x + j + 2), even3));
            __m128i o = _mm_madd_epi16(load(x + j - 3), odd0);
            o = _mm_add_epi32(o, _mm_madd_epi16(load(x + j - 1), odd1));
            o = _mm_add_epi32(o, _mm_madd_epi16(load(x + j + 1), odd2));
            o = _mm_add_epi32(o, _mm_madd_epi16(load(x + j + 3), odd3));
            o = _mm_add_epi32(o, _mm_madd_epi16(load(x + j + 5), odd4));
            // Output j + 2m is the low half of 32-bit lane m, output j + 2m + 1 the high half:
            // both keep the low 16 bits of their sum >> 14.
            const __m128i y = _mm_or_si128(_mm_and_si128(_mm_srai_epi32(e, 14), lowHalves),
                                           _mm_slli_epi32(_mm_srai_epi32(o, 14), 16));
            if (j + 8 <= width) {
                store(line + j, y);
            } else {
                alignas(16) int16_t part[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(part), y);
                std::memcpy(line + j, part, sizeof(int16_t) * (width - j));
            }
        }
    }
}

void convertRowIntegerSse2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width) {
    const __m128i lumaTaps = taps(1191, 1191);
    const __m128i lumaOffset = _mm_set1_epi16(7168);
    const __m128i cbToBlue = _mm_set1_epi16(2066);
    const __m128i cbToGreen = _mm_set1_epi16(-400);
    const __m128i crToGreen = _mm_set1_epi16(-832);
    const __m128i crToRed = _mm_set1_epi16(1634);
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
            // ((y + 7168) * 1191) >> 16 in 32 bits, as madd of (y, 7168) with (1191, 1191).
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

} // namespace fieldcodec

#endif
