// AVX2 versions of the SIMD core's kernels; this file alone is compiled for AVX2 and its
// functions are called only when the processor has it.
#include "decode/simd_kernels.h"

#if VIDORIA_HAVE_AVX2

#include "decode/wavelet.h"

#include <immintrin.h>

#include <cstring>

namespace fieldcodec {

namespace {

constexpr int kReach = 4;

__m256i taps(int16_t first, int16_t second) {
    return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(first)) |
                             (static_cast<int32_t>(static_cast<uint16_t>(second)) << 16));
}

inline __m256i load(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// ta * a + tb * b per lane pair, accumulated in 32 bits.
inline void accumulate(__m256i& lo, __m256i& hi, __m256i a, __m256i b, __m256i t) {
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), t));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), t));
}

// (sum >> 14) as its low 16 bits.
inline __m256i wrap(__m256i sum) {
    return _mm256_srai_epi32(_mm256_slli_epi32(_mm256_srai_epi32(sum, 14), 16), 16);
}

// Stores the first `count` of 16 samples.
inline void storePart(int16_t* out, __m256i v, int count) {
    if (count >= 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        return;
    }
    alignas(32) int16_t part[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part), v);
    std::memcpy(out, part, sizeof(int16_t) * count);
}

} // namespace

void synthesizeColumnsAvx2(int16_t* plane, ptrdiff_t stride, int width, int rows) {
    if (rows <= 0 || rows > kMaxLine) {
        return;
    }
    const int low = (rows + 1) / 2;
    int source[kMaxLine + 2 * kReach];
    for (int i = -kReach; i < rows + kReach; ++i) {
        const int m = mirrorIndex(i, rows);
        source[i + kReach] = m % 2 == 0 ? m / 2 : low + m / 2;
    }
    const __m256i e0 = taps(18269, -8744), e1 = taps(-8744, -942), e2 = taps(-942, 552),
                  e3 = taps(552, 0);
    const __m256i o0 = taps(19757, 9687), o1 = taps(9687, -2563), o2 = taps(-2563, -1495),
                  o3 = taps(-1495, 876), o4 = taps(876, 0);
    const __m256i zero = _mm256_setzero_si256();
    __m256i x[kMaxLine + 2 * kReach];
    int x0 = 0;
    for (; x0 + 16 <= width; x0 += 16) {
        for (int i = 0; i < rows + 2 * kReach; ++i) {
            x[i] = load(plane + source[i] * stride + x0);
        }
        const __m256i* c = x + kReach;
        for (int j = 0; j < rows; ++j) {
            __m256i lo = zero;
            __m256i hi = zero;
            if (j % 2 == 0) {
                accumulate(lo, hi, c[j], c[j - 1], e0);
                accumulate(lo, hi, c[j + 1], c[j - 2], e1);
                accumulate(lo, hi, c[j + 2], c[j - 3], e2);
                accumulate(lo, hi, c[j + 3], zero, e3);
            } else {
                accumulate(lo, hi, c[j], c[j - 1], o0);
                accumulate(lo, hi, c[j + 1], c[j - 2], o1);
                accumulate(lo, hi, c[j + 2], c[j - 3], o2);
                accumulate(lo, hi, c[j + 3], c[j - 4], o3);
                accumulate(lo, hi, c[j + 4], zero, o4);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(plane + j * stride + x0),
                                _mm256_packs_epi32(wrap(lo), wrap(hi)));
        }
    }
    if (x0 < width) {
        synthesizeColumnsSse2(plane + x0, stride, width - x0, rows);
    }
}

void synthesizeRowsAvx2(int16_t* plane, ptrdiff_t stride, int rows, int width) {
    if (width <= 0 || width > kMaxLine) {
        return;
    }
    const __m256i even0 = taps(0, 552), even1 = taps(-942, -8744), even2 = taps(18269, -8744),
                  even3 = taps(-942, 552);
    const __m256i odd0 = taps(876, -1495), odd1 = taps(-2563, 9687), odd2 = taps(19757, 9687),
                  odd3 = taps(-2563, -1495), odd4 = taps(876, 0);
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    alignas(32) int16_t buffer[kLineBefore + kMaxLine + kLineAfter];
    int16_t* x = buffer + kLineBefore;
    for (int r = 0; r < rows; ++r) {
        int16_t* line = plane + r * stride;
        interleaveLine(line, width, x);
        for (int j = 0; j < width; j += 16) {
            __m256i e = _mm256_madd_epi16(load(x + j - 4), even0);
            e = _mm256_add_epi32(e, _mm256_madd_epi16(load(x + j - 2), even1));
            e = _mm256_add_epi32(e, _mm256_madd_epi16(load(x + j), even2));
            e = _mm256_add_epi32(e, _mm256_madd_epi16(load(x + j + 2), even3));
            __m256i o = _mm256_madd_epi16(load(x + j - 3), odd0);
            o = _mm256_add_epi32(o, _mm256_madd_epi16(load(x + j - 1), odd1));
            o = _mm256_add_epi32(o, _mm256_madd_epi16(load(x + j + 1), odd2));
            o = _mm256_add_epi32(o, _mm256_madd_epi16(load(x + j + 3), odd3));
            o = _mm256_add_epi32(o, _mm256_madd_epi16(load(x + j + 5), odd4));
            // Output j + 2m is the low half of 32-bit lane m, output j + 2m + 1 the high half:
            // both keep the low 16 bits of their sum >> 14.
            const __m256i pairs =
                _mm256_or_si256(_mm256_and_si256(_mm256_srai_epi32(e, 14), lowHalves),
                                _mm256_slli_epi32(_mm256_srai_epi32(o, 14), 16));
            storePart(line + j, pairs, width - j);
        }
    }
}

void convertRowIntegerAvx2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width) {
    const __m128i lumaTaps = _mm_set1_epi32(1191 | (1191 << 16));
    const __m128i lumaOffset = _mm_set1_epi16(7168);
    const __m128i cbToBlue = _mm_set1_epi16(2066);
    const __m128i cbToGreen = _mm_set1_epi16(-400);
    const __m128i crToGreen = _mm_set1_epi16(-832);
    const __m128i crToRed = _mm_set1_epi16(1634);
    // Byte shuffles that spread 16 blue, green or red bytes over the 48 bytes of 16 pixels.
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
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x / 2));
        const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x / 2));
        const __m128i blue8 = _mm_mulhi_epi16(c0, cbToBlue);
        const __m128i green8 =
            _mm_add_epi16(_mm_mulhi_epi16(c0, cbToGreen), _mm_mulhi_epi16(c1, crToGreen));
        const __m128i red8 = _mm_mulhi_epi16(c1, crToRed);
        __m128i channel[3][2];
        for (int half = 0; half < 2; ++half) {
            const __m128i luma =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x + 8 * half));
            const __m128i lo =
                _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(luma, lumaOffset), lumaTaps), 16);
            const __m128i hi =
                _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(luma, lumaOffset), lumaTaps), 16);
            const __m128i scaled = _mm_packs_epi32(lo, hi);
            const __m128i b =
                half == 0 ? _mm_unpacklo_epi16(blue8, blue8) : _mm_unpackhi_epi16(blue8, blue8);
            const __m128i g =
                half == 0 ? _mm_unpacklo_epi16(green8, green8) : _mm_unpackhi_epi16(green8, green8);
            const __m128i r =
                half == 0 ? _mm_unpacklo_epi16(red8, red8) : _mm_unpackhi_epi16(red8, red8);
            channel[0][half] = _mm_adds_epi16(scaled, b);
            channel[1][half] = _mm_adds_epi16(scaled, g);
            channel[2][half] = _mm_adds_epi16(scaled, r);
        }
        __m128i bytes[3];
        for (int c = 0; c < 3; ++c) {
            bytes[c] = _mm_packus_epi16(channel[c][0], channel[c][1]);
        }
        for (int part = 0; part < 3; ++part) {
            __m128i out = _mm_setzero_si128();
            for (int c = 0; c < 3; ++c) {
                const __m128i spread =
                    _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread[c][part]));
                out = _mm_or_si128(out, _mm_shuffle_epi8(bytes[c], spread));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * x + 16 * part), out);
        }
    }
    convertRowIntegerSse2(y + x, cb + x / 2, cr + x / 2, bgr + 3 * x, width - x);
}

} // namespace fieldcodec

#endif
