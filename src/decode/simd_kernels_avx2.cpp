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
    const __m256i lumaTaps = _mm256_set1_epi32(1191 | (1191 << 16));
    const __m256i lumaOffset = _mm256_set1_epi16(7168);
    const __m256i cbToBlue = _mm256_set1_epi16(2066);
    const __m256i cbToGreen = _mm256_set1_epi16(-400);
    const __m256i crToGreen = _mm256_set1_epi16(-832);
    const __m256i crToRed = _mm256_set1_epi16(1634);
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
    const auto spread = [](int channel, int part) {
        return _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread[channel][part])));
    };
    // ((y + 7168) * 1191) >> 16 in 32 bits, as madd of (y, 7168) with (1191, 1191); the
    // lane-wise unpacks and pack keep the samples in order.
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
    int x = 0;
    for (; x + 32 <= width; x += 32) {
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
        for (int part = 0; part < 3; ++part) {
            const __m256i out =
                _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(blue, spread(0, part)),
                                                _mm256_shuffle_epi8(green, spread(1, part))),
                                _mm256_shuffle_epi8(red, spread(2, part)));
            uint8_t* p = bgr + 3 * x + 16 * part;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48), _mm256_extracti128_si256(out, 1));
        }
    }
    convertRowIntegerSse2(y + x, cb + x / 2, cr + x / 2, bgr + 3 * x, width - x);
}

} // namespace fieldcodec

#endif
