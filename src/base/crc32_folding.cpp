// The message is a polynomial over GF(2), the most significant bit of its first byte the
// highest term, and the CRC register is message * x^32 mod P. Four 128-bit lanes hold four
// consecutive 16-byte blocks, byte-swapped so that bit 127 of a lane is the first bit of its
// block. Moving a lane value A past the next four blocks multiplies it by x^512; split as
// A = H * x^64 + L, A * x^512 is congruent to H * (x^576 mod P) + L * (x^512 mod P), two
// carry-less 64 x 32-bit products that together stay within 128 bits, and the next block of the
// lane is added (XOR) on top. At the end the lanes are folded into one (by 384, 256 and 128
// bits), the remaining blocks one by one (by 128 bits), and the one 128-bit value times x^32 is
// taken modulo P: down to 96 and then 64 bits with x^96 and x^64 mod P, then by Barrett
// reduction. All constants are computed below from P.
#include "base/crc32_folding.h"

#if VIDORIA_SIMD_X86

#include <smmintrin.h>
#include <wmmintrin.h>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;
// P with its x^32 term.
constexpr uint64_t kFullPolynomial = (uint64_t{1} << 32) | kPolynomial;

// x^k mod P: 1 multiplied by x k times.
constexpr uint64_t xPowerModP(unsigned k) {
    uint32_t remainder = 1;
    for (unsigned i = 0; i < k; ++i) {
        remainder =
            (remainder & 0x80000000u) != 0 ? (remainder << 1) ^ kPolynomial : remainder << 1;
    }
    return remainder;
}

// floor(x^64 / P) by long division, a polynomial of degree 32.
constexpr uint64_t barrettQuotient() {
    uint64_t remainder = 0;
    uint64_t quotient = 0;
    for (int bit = 64; bit >= 0; --bit) {
        remainder = (remainder << 1) | (bit == 64 ? 1 : 0);
        if ((remainder >> 32) != 0) {
            remainder ^= kFullPolynomial;
            quotient |= uint64_t{1} << bit;
        }
    }
    return quotient;
}

__m128i pair(uint64_t high, uint64_t low) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The constants that move a lane `Bits` further on: x^(Bits + 64) mod P for its high half,
// x^Bits mod P for its low half.
template <unsigned Bits> __m128i foldConstants() {
    constexpr uint64_t high = xPowerModP(Bits + 64);
    constexpr uint64_t low = xPowerModP(Bits);
    return pair(high, low);
}

__m128i fold(__m128i lane, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x11),
                         _mm_clmulepi64_si128(lane, constants, 0x00));
}

__m128i loadBlock(const uint8_t* bytes) {
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

// value * x^32 mod P.
uint32_t reduce(__m128i value) {
    constexpr uint64_t x96 = xPowerModP(96);
    constexpr uint64_t x64 = xPowerModP(64);
    const __m128i constants = pair(x96, x64);
    // H * x^96 + L * x^32 with x^96 replaced by its remainder: below x^96.
    const __m128i below96 = _mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x11),
                                          _mm_slli_si128(_mm_move_epi64(value), 4));
    // Its terms from x^64 up times x^64 mod P: below x^64.
    const __m128i below64 =
        _mm_xor_si128(_mm_clmulepi64_si128(below96, constants, 0x01), _mm_move_epi64(below96));
    // floor(v / P) is floor(floor(v / x^32) * floor(x^64 / P) / x^32) for v below x^64, and
    // v - floor(v / P) * P leaves only the remainder in the low 32 bits.
    constexpr uint64_t quotientOfX64 = barrettQuotient();
    const __m128i barrett = pair(quotientOfX64, kFullPolynomial);
    const __m128i quotient =
        _mm_srli_epi64(_mm_clmulepi64_si128(_mm_srli_epi64(below64, 32), barrett, 0x10), 32);
    const __m128i remainder = _mm_xor_si128(below64, _mm_clmulepi64_si128(quotient, barrett, 0x00));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(remainder));
}

} // namespace

uint32_t crc32Fold(uint32_t crc, const uint8_t* data, size_t length) {
    // Four named lanes rather than an array: they stay in registers.
    __m128i lane0 = loadBlock(data);
    __m128i lane1 = loadBlock(data + 16);
    __m128i lane2 = loadBlock(data + 32);
    __m128i lane3 = loadBlock(data + 48);
    // The register value enters as the first 32 bits of the message.
    lane0 = _mm_xor_si128(lane0, _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    size_t offset = 64;
    const __m128i by512 = foldConstants<512>();
    for (; offset + 64 <= length; offset += 64) {
        lane0 = _mm_xor_si128(fold(lane0, by512), loadBlock(data + offset));
        lane1 = _mm_xor_si128(fold(lane1, by512), loadBlock(data + offset + 16));
        lane2 = _mm_xor_si128(fold(lane2, by512), loadBlock(data + offset + 32));
        lane3 = _mm_xor_si128(fold(lane3, by512), loadBlock(data + offset + 48));
    }
    const __m128i by128 = foldConstants<128>();
    __m128i value = _mm_xor_si128(
        _mm_xor_si128(fold(lane0, foldConstants<384>()), fold(lane1, foldConstants<256>())),
        _mm_xor_si128(fold(lane2, by128), lane3));
    for (; offset < length; offset += 16) {
        value = _mm_xor_si128(fold(value, by128), loadBlock(data + offset));
    }
    return reduce(value);
}

#endif
