#include "testkit/field_codec_encoder_analysis.h"

#include "testkit/field_codec_encoder_bands.h"

#include <array>
#include <cstddef>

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

} // namespace

void analyse(double* samples, int n, int stride) {
    if (n < 2) {
        return; // a single sample is its own low part
    }
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[i] = samples[static_cast<std::ptrdiff_t>(i) * stride] + kFloorCompensation;
    }
    const auto at = [&](int i) { return x[mirror(i, n)]; };
    const int lows = lowHalf(n);
    for (int k = 0; k < lows; ++k) {
        const int c = 2 * k;
        double sum = kLowPass[0] * at(c);
        for (int m = 1; m < static_cast<int>(kLowPass.size()); ++m) {
            sum += kLowPass[m] * (at(c - m) + at(c + m));
        }
        samples[static_cast<std::ptrdiff_t>(k) * stride] = sum;
    }
    for (int k = 0; k < highHalf(n); ++k) {
        const int c = 2 * k + 1;
        double sum = kHighPass[0] * at(c);
        for (int m = 1; m < static_cast<int>(kHighPass.size()); ++m) {
            sum += kHighPass[m] * (at(c - m) + at(c + m));
        }
        samples[static_cast<std::ptrdiff_t>(lows + k) * stride] = sum;
    }
}

void analysePlane(std::vector<double>& plane, int width, int height) {
    double* base = plane.data();
    for (int row = 0; row < height; ++row) {
        analyse(base + static_cast<std::ptrdiff_t>(row) * width, width, 1);
    }
    int w = lowHalf(width);
    int h = height;
    for (int level = 0; level < kLevels - 1; ++level) {
        for (int row = 0; row < h; ++row) {
            analyse(base + static_cast<std::ptrdiff_t>(row) * width, w, 1);
        }
        for (int column = 0; column < w; ++column) {
            analyse(base + column, h, width);
        }
        w = lowHalf(w);
        h = lowHalf(h);
    }
}

} // namespace testkit::field_codec
