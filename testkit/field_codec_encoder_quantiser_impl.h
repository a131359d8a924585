// The code of the band quantiser (field_codec::Quantiser), included by the plain and the AVX2
// build of the material kernels, internal to each.
#pragma once

#include "testkit/field_codec_encoder_slices.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace testkit::field_codec {

namespace {

// Coefficients quantised together: most groups of a band quantise to 0 and are only tested.
constexpr size_t kQuantiseGroup = 8;

// Doubles, and 64-bit masks and 32-bit integers beside them, in the compiler's vector types:
// two lanes in the plain build, four in the AVX2 build.
#ifdef __AVX__
constexpr size_t kLanes = 4;
#else
constexpr size_t kLanes = 2;
#endif
using Doubles = double __attribute__((vector_size(8 * kLanes)));
using Masks = int64_t __attribute__((vector_size(8 * kLanes)));
using Integers = int32_t __attribute__((vector_size(4 * kLanes)));

Doubles loadDoubles(const double* from) {
    Doubles v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

Doubles splat(double value) {
    return Doubles{} + value;
}

Doubles magnitude(Doubles v) {
    return reinterpret_cast<Doubles>(reinterpret_cast<Masks>(v) &
                                     std::numeric_limits<int64_t>::max());
}

// The values of a vector of coefficients. For each coefficient c: 0 when it lies nearer 0 than half
// of what +1 and -1 dequantise to; otherwise, of the estimate e = round(8 c / q) and its two
// neighbours, the one whose dequantisation (q v + 4) >> 3 comes nearest to c (the smaller
// magnitude on a tie), leaving out values beyond the limit and dequantisations beyond 16 bits;
// when none is left, the largest value that fits, with the sign of c / q. Every test is a
// selection, made in all lanes at once.
Integers quantiseLanes(Doubles c, const QuantiserTerms& terms) {
    const Doubles none = splat(std::numeric_limits<double>::infinity());
    const Doubles reach = splat(terms.reach);
    const Doubles q = splat(terms.q);
    // Estimates beyond reach leave no candidate within the limit, clamped or not; clamped
    // they stay within 32 bits (a value that is not a number goes to -reach).
    Doubles x = 8.0 * c / q;
    x = x > -reach ? x : -reach;
    x = x < reach ? x : reach;
    // x rounded half away from zero, as std::round does: the fraction is exact.
    const auto whole = __builtin_convertvector(__builtin_convertvector(x, Integers), Doubles);
    const Doubles fraction = x - whole;
    const Doubles estimate =
        whole + (fraction >= 0.5 ? splat(1) : splat(0)) - (fraction <= -0.5 ? splat(1) : splat(0));
    Doubles best = splat(0);
    Doubles bestError = none;
    for (int delta = -1; delta <= 1; ++delta) {
        const Doubles v = estimate + delta;
        // q v is a whole number below 2^31 in magnitude, exact as a double.
        const auto dequantised =
            __builtin_convertvector((__builtin_convertvector(q * v, Integers) + 4) >> 3, Doubles);
        const Masks codable =
            (magnitude(v) <= terms.limit) & (dequantised >= -32768.0) & (dequantised <= 32767.0);
        const Doubles error = codable ? magnitude(dequantised - c) : none;
        const Masks nearer =
            (error < bestError) | ((error == bestError) & (magnitude(v) < magnitude(best)));
        best = nearer ? v : best;
        bestError = nearer ? error : bestError;
    }
    const Doubles capped = ((c < 0) == (terms.q < 0)) ? splat(terms.cap) : splat(-terms.cap);
    const Doubles value = bestError == none ? capped : best;
    const Doubles zero = splat(0);
    return __builtin_convertvector(2 * magnitude(c) <= terms.zeroReach ? zero : value, Integers);
}

void storeIntegers(int32_t* to, Integers v) {
    std::memcpy(to, &v, sizeof v);
}

// Whether every coefficient of a whole group quantises to 0, tested together.
bool quantisesToZero(const double* c, const QuantiserTerms& terms) {
    Masks zero = Masks{} - 1;
    for (size_t i = 0; i < kQuantiseGroup; i += kLanes) {
        zero &= 2 * magnitude(loadDoubles(c + i)) <= terms.zeroReach;
    }
    int64_t all = -1;
    for (size_t lane = 0; lane < kLanes; ++lane) {
        all &= zero[lane];
    }
    return all != 0;
}

void quantiseGroup(const double* c, const QuantiserTerms& terms, int32_t* values) {
    for (size_t i = 0; i < kQuantiseGroup; i += kLanes) {
        storeIntegers(values + i, quantiseLanes(loadDoubles(c + i), terms));
    }
}

void quantiseRowImpl(const double* coefficients, size_t count, const QuantiserTerms& terms,
                     int32_t* values) {
    for (size_t start = 0; start < count; start += kQuantiseGroup) {
        const size_t n = std::min(kQuantiseGroup, count - start);
        const double* c = coefficients + start;
        if (n < kQuantiseGroup) {
            // The end of the row, padded with zeros, which quantise to 0.
            double padded[kQuantiseGroup] = {};
            int32_t quantised[kQuantiseGroup];
            std::copy_n(c, n, padded);
            quantiseGroup(padded, terms, quantised);
            std::copy_n(quantised, n, values + start);
        } else if (quantisesToZero(c, terms)) {
            std::fill_n(values + start, kQuantiseGroup, 0);
        } else {
            quantiseGroup(c, terms, values + start);
        }
    }
}

} // namespace

} // namespace testkit::field_codec
