// The code of the 9/7 analysis (field_codec_encoder_analysis.h), included by the plain and the
// AVX2 build of the material kernels, internal to each.
#pragma once

#include "testkit/field_codec_encoder_bands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace testkit::field_codec {

namespace {

// Analysis low pass (9 taps) and high pass (7 taps), centre tap first.
constexpr std::array<double, 5> kLowPass = {0.6029490182363579, 0.2668641184428723,
                                            -0.07822326652898785, -0.01686411844287495,
                                            0.02674875741080976};
constexpr std::array<double, 4> kHighPass = {0.557543526228497, -0.295635881557123,
                                             -0.028771763114250, 0.045635881557125};

// The synthesis shifts its results right by 14 bits, which rounds down by half a unit on
// average; a constant half unit in the input of the matching analysis pass makes up for it
// (a constant low part synthesises to the same constant).
constexpr double kFloorCompensation = 0.5;

// Whole-sample symmetric extension: x[-i] = x[i], x[n - 1 + i] = x[n - 1 - i].
int mirror(int i, int n) {
    if (n == 1) {
        return 0;
    }
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0) {
        i += period;
    }
    return i < n ? i : period - i;
}

// Room for the filters' reach on both sides of an extended line.
constexpr int kMargin = 4;

// The input of one analysis (half a unit added) extended by kMargin samples on each side and
// split by the parity of its positions: even[j] is extended sample 2 j - kMargin, odd[j] is
// 2 j + 1 - kMargin. The filters then read both halves along memory, which vectorises. The
// samples are toSample of the values read.
template <typename Value, typename ToSample>
void extendSplit(const Value* samples, int n, int stride, const ToSample& toSample,
                 std::vector<double>& even, std::vector<double>& odd) {
    // The line's own samples are read in pairs, one loop filling both halves from j = lead
    // on; before and after them the halves hold mirrored samples.
    constexpr int lead = kMargin / 2;
    const int evens = (n + 2 * kMargin + 1) / 2;
    const int odds = (n + 2 * kMargin) / 2;
    even.resize(static_cast<std::size_t>(evens));
    odd.resize(static_cast<std::size_t>(odds));
    double* e = even.data();
    double* o = odd.data();
    const auto extended = [=](int i) {
        return toSample(samples[static_cast<std::ptrdiff_t>(mirror(i, n)) * stride]) +
               kFloorCompensation;
    };
    for (int j = 0; j < lead; ++j) {
        e[j] = extended(2 * j - kMargin);
        o[j] = extended(2 * j + 1 - kMargin);
    }
    const int pairs = n / 2;
    const Value* from = samples;
    for (int m = 0; m < pairs; ++m, from += 2 * stride) {
        e[lead + m] = toSample(from[0]) + kFloorCompensation;
        o[lead + m] = toSample(from[stride]) + kFloorCompensation;
    }
    for (int j = lead + pairs; j < evens; ++j) {
        e[j] = extended(2 * j - kMargin);
    }
    for (int j = lead + pairs; j < odds; ++j) {
        o[j] = extended(2 * j + 1 - kMargin);
    }
}

// The analysis of n values spaced `stride` apart, as samples toSample of them, into n
// outputs spaced the same (which may be the values themselves).
template <typename Value, typename ToSample>
void analyseLine(const Value* samples, int n, int stride, const ToSample& toSample,
                 double* outputs) {
    if (n < 2) {
        if (n == 1) {
            *outputs = toSample(*samples); // a single sample is its own low part
        }
        return;
    }
    thread_local std::vector<double> evenLine, oddLine;
    extendSplit(samples, n, stride, toSample, evenLine, oddLine);
    // Sample c of the line is even[c / 2 + 2] for even c and odd[(c - 1) / 2 + 2] for odd c;
    // the sums run over the taps in the same order as the filters list them.
    const double* e = evenLine.data();
    const double* o = oddLine.data();
    const int lows = lowHalf(n);
    const auto out = [=](int k) { return outputs + static_cast<std::ptrdiff_t>(k) * stride; };
    for (int k = 0; k < lows; ++k) { // centre 2 k
        double sum = kLowPass[0] * e[k + 2];
        sum += kLowPass[1] * (o[k + 1] + o[k + 2]);
        sum += kLowPass[2] * (e[k + 1] + e[k + 3]);
        sum += kLowPass[3] * (o[k] + o[k + 3]);
        sum += kLowPass[4] * (e[k] + e[k + 4]);
        *out(k) = sum;
    }
    for (int k = 0; k < highHalf(n); ++k) { // centre 2 k + 1
        double sum = kHighPass[0] * o[k + 2];
        sum += kHighPass[1] * (e[k + 2] + e[k + 3]);
        sum += kHighPass[2] * (o[k + 1] + o[k + 3]);
        sum += kHighPass[3] * (e[k + 1] + e[k + 4]);
        *out(lows + k) = sum;
    }
}

// The values as they are.
constexpr auto kAsTheyAre = [](double v) { return v; };

void analyseImpl(double* samples, int n, int stride) {
    analyseLine(samples, n, stride, kAsTheyAre, samples);
}

// The analysis of `columns` neighbouring columns of n samples, rows `stride` apart: the same
// sums as analyse on each column, computed a row of outputs at a time so that the loops run
// along memory.
void analyseColumnStrip(double* base, int columns, int n, int stride) {
    if (n < 2) {
        return;
    }
    thread_local std::vector<double> block;
    const auto width = static_cast<std::size_t>(columns);
    // Only grown: the levels of a plane need ever smaller blocks, and regrowing would clear
    // what the rows below overwrite anyway.
    const std::size_t needed = static_cast<std::size_t>(n + 2 * kMargin) * width;
    if (block.size() < needed) {
        block.resize(needed);
    }
    for (int i = -kMargin; i < n + kMargin; ++i) {
        const double* from = base + static_cast<std::ptrdiff_t>(mirror(i, n)) * stride;
        double* to = block.data() + static_cast<std::size_t>(i + kMargin) * width;
        for (std::size_t j = 0; j < width; ++j) {
            to[j] = from[j] + kFloorCompensation;
        }
    }
    const auto row = [&](int i) {
        return block.data() + static_cast<std::ptrdiff_t>(i + kMargin) * columns;
    };
    const int lows = lowHalf(n);
    for (int k = 0; k < n; ++k) {
        const bool low = k < lows;
        const int c = low ? 2 * k : 2 * (k - lows) + 1;
        double* out = base + static_cast<std::ptrdiff_t>(k) * stride;
        const double* centre = row(c);
        if (low) {
            const double *a1 = row(c - 1), *b1 = row(c + 1), *a2 = row(c - 2), *b2 = row(c + 2),
                         *a3 = row(c - 3), *b3 = row(c + 3), *a4 = row(c - 4), *b4 = row(c + 4);
            for (std::size_t j = 0; j < width; ++j) {
                double sum = kLowPass[0] * centre[j];
                sum += kLowPass[1] * (a1[j] + b1[j]);
                sum += kLowPass[2] * (a2[j] + b2[j]);
                sum += kLowPass[3] * (a3[j] + b3[j]);
                sum += kLowPass[4] * (a4[j] + b4[j]);
                out[j] = sum;
            }
        } else {
            const double *a1 = row(c - 1), *b1 = row(c + 1), *a2 = row(c - 2), *b2 = row(c + 2),
                         *a3 = row(c - 3), *b3 = row(c + 3);
            for (std::size_t j = 0; j < width; ++j) {
                double sum = kHighPass[0] * centre[j];
                sum += kHighPass[1] * (a1[j] + b1[j]);
                sum += kHighPass[2] * (a2[j] + b2[j]);
                sum += kHighPass[3] * (a3[j] + b3[j]);
                out[j] = sum;
            }
        }
    }
}

// analyseColumnStrip on strips of columns narrow enough that a strip's extended block stays
// in the cache between its copy and its filters (each column's sums are its own).
void analyseColumns(double* base, int columns, int n, int stride) {
    constexpr int kStrip = 64;
    for (int first = 0; first < columns; first += kStrip) {
        analyseColumnStrip(base + first, std::min(kStrip, columns - first), n, stride);
    }
}

// analysePlaneImpl after its horizontal level over the whole plane.
void analyseLowLevels(double* base, int width, int height) {
    int w = lowHalf(width);
    int h = height;
    for (int level = 0; level < kLevels - 1; ++level) {
        for (int row = 0; row < h; ++row) {
            analyseImpl(base + static_cast<std::ptrdiff_t>(row) * width, w, 1);
        }
        analyseColumns(base, w, h, width);
        w = lowHalf(w);
        h = lowHalf(h);
    }
}

void analysePlaneImpl(double* base, int width, int height) {
    for (int row = 0; row < height; ++row) {
        analyseImpl(base + static_cast<std::ptrdiff_t>(row) * width, width, 1);
    }
    analyseLowLevels(base, width, height);
}

// The plane's samples, (level - 128) x 32 of the levels in rows rowStride apart, analysed
// into plane as analysePlaneImpl does: the first level reads the levels themselves, so the
// plane is written once in place of being filled and then read again.
void analyseLevelsIntoPlaneImpl(const float* levels, std::ptrdiff_t rowStride, double* plane,
                                int width, int height) {
    const auto toSample = [](float level) { return (level - 128.0) * 32.0; };
    for (int row = 0; row < height; ++row) {
        // The frame was written long before and a field reads every other line of it, further
        // apart than the processor's own prefetching follows: the line three ahead is asked
        // for now, so that it is in the cache when its turn comes.
        if (row + 3 < height) {
            const auto* ahead = reinterpret_cast<const char*>(levels + (row + 3) * rowStride);
            for (std::size_t byte = 0; byte < sizeof(float) * width; byte += 64) {
                __builtin_prefetch(ahead + byte);
            }
        }
        analyseLine(levels + row * rowStride, width, 1, toSample,
                    plane + static_cast<std::ptrdiff_t>(row) * width);
    }
    analyseLowLevels(plane, width, height);
}

} // namespace

} // namespace testkit::field_codec
