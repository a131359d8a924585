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
    // Lanes compare to masks of all ones, so the sign of q is one too.
    const Masks qNegative = Masks{} + (terms.q < 0 ? -1 : 0);
    const Doubles capped = (c < 0) == qNegative ? splat(terms.cap) : splat(-terms.cap);
    const Doubles value = bestError == none ? capped : best;
    const Doubles zero = splat(0);
    return __builtin_convertvector(2 * magnitude(c) <= terms.zeroReach ? zero : value, Integers);
}

// quantiseLanes where v dequantises to step v exactly and no coefficient lies beyond
// stepReach: then the nearest whole number of steps, the smaller magnitude on a tie, is what
// the candidates' errors choose. Next to c the two errors are exact differences (each operand
// within a factor of two of the other), so they tie only where c does; c / step rounds to a
// value between the same whole numbers, and to a half only where it is one (its distance from
// a half is at least ulp(c) / step, more than half an ulp of the quotient); the nearest value
// is codable, and 0 for coefficients within half a step.
Integers quantiseSteps(Doubles c, const QuantiserTerms& terms) {
    const Doubles y = c / terms.step;
    const auto whole = __builtin_convertvector(__builtin_convertvector(y, Integers), Doubles);
    const Doubles fraction = y - whole;
    const Doubles nearest =
        whole + (fraction > 0.5 ? splat(1) : splat(0)) - (fraction < -0.5 ? splat(1) : splat(0));
    return __builtin_convertvector(nearest, Integers);
}

void storeIntegers(int32_t* to, Integers v) {
    std::memcpy(to, &v, sizeof v);
}

// Whether the coefficients of a whole group pass a test of their magnitudes, tested together.
template <typename Test> bool allOfGroup(const double* c, const Test& test) {
    Masks passed = Masks{} - 1;
    for (size_t i = 0; i < kQuantiseGroup; i += kLanes) {
        passed &= test(magnitude(loadDoubles(c + i)));
    }
    int64_t all = -1;
    for (size_t lane = 0; lane < kLanes; ++lane) {
        all &= passed[lane];
    }
    return all != 0;
}

// Whether every coefficient of a whole group quantises to 0.
bool quantisesToZero(const double* c, const QuantiserTerms& terms) {
    return allOfGroup(c, [&](Doubles m) { return 2 * m <= terms.zeroReach; });
}

void quantiseGroup(const double* c, const QuantiserTerms& terms, int32_t* values) {
    if (terms.step > 0 && allOfGroup(c, [&](Doubles m) { return m <= terms.stepReach; })) {
        for (size_t i = 0; i < kQuantiseGroup; i += kLanes) {
            storeIntegers(values + i, quantiseSteps(loadDoubles(c + i), terms));
        }
        return;
    }
    for (size_t i = 0; i < kQuantiseGroup; i += kLanes) {
        storeIntegers(values + i, quantiseLanes(loadDoubles(c + i), terms));
    }
}

// Appends the n values that are not 0 with their positions from `position` on, without a
// branch each: every value is written, and the count moves on past those that are coded. The
// count never passes the position in the row, so the writes stay within the row's room.
size_t compactCoded(const int32_t* quantised, size_t n, uint32_t position, size_t coded,
                    uint32_t* positions, int32_t* values) {
    for (size_t i = 0; i < n; ++i) {
        positions[coded] = position + static_cast<uint32_t>(i);
        values[coded] = quantised[i];
        coded += quantised[i] != 0 ? 1 : 0;
    }
    return coded;
}

size_t quantiseRowImpl(const double* coefficients, size_t count, const QuantiserTerms& terms,
                       uint32_t* positions, int32_t* values) {
    size_t coded = 0;
    for (size_t start = 0; start < count; start += kQuantiseGroup) {
        const size_t n = std::min(kQuantiseGroup, count - start);
        const double* c = coefficients + start;
        int32_t quantised[kQuantiseGroup];
        if (n < kQuantiseGroup) {
            // The end of the row, padded with zeros, which quantise to 0.
            double padded[kQuantiseGroup] = {};
            std::copy_n(c, n, padded);
            quantiseGroup(padded, terms, quantised);
        } else if (quantisesToZero(c, terms)) {
            continue;
        } else {
            quantiseGroup(c, terms, quantised);
        }
        coded = compactCoded(quantised, n, static_cast<uint32_t>(start), coded, positions, values);
    }
    return coded;
}

} // namespace

} // namespace testkit::field_codec
