/*
 * Rebuilds a plane in place from its bands, from the coarsest level outwards. inverseTransform
 * takes the sizes from the layout and calls the given passes, columns before rows at each level.
 * The plain passes hand each line to synthesizeLine, which interleaves its halves, extends them
 * through mirrorIndex and convolves.
 */
#include "decode/wavelet.h"

#include "decode/wavelet_taps.h"

namespace fieldcodec {

int mirrorIndex(int i, int n) {
    if (i >= 0 && i < n) {
        return i;
    }
    // A single sample would make the period below 0, and the modulo undefined.
    if (n == 1) {
        return 0;
    }
    // The extension repeats every 2 * (n - 1) samples: for n = 5 the period is 8, so index 6 folds
    // to 2 and -1 to 1.
    const int period = 2 * (n - 1);
    i = i < 0 ? -i : i;
    i %= period;
    return i < n ? i : period - i;
}

void synthesizeLine(int16_t* samples, int n, ptrdiff_t step) {
    if (n <= 0 || n > kMaxLine) {
        return;
    }
    const int low = (n + 1) / 2;
    // The outputs overwrite the line, so the filters read from a copy.
    int32_t interleaved[kMaxLine];
    for (int i = 0; i < n; ++i) {
        interleaved[i] = i % 2 == 0 ? samples[(i / 2) * step] : samples[(low + i / 2) * step];
    }
    int32_t x[kMaxLine + 2 * kTapReach];
    for (int i = -kTapReach; i < n + kTapReach; ++i) {
        x[i + kTapReach] = interleaved[mirrorIndex(i, n)];
    }
    const int32_t* c = x + kTapReach;
    for (int j = 0; j < n; ++j) {
        int32_t sum;
        if (j % 2 == 0) {
            sum = kEvenTap0 * c[j] + kEvenTap1 * (c[j - 1] + c[j + 1]) +
                  kEvenTap2 * (c[j - 2] + c[j + 2]) + kEvenTap3 * (c[j - 3] + c[j + 3]);
        } else {
            sum = kOddTap0 * c[j] + kOddTap1 * (c[j - 1] + c[j + 1]) +
                  kOddTap2 * (c[j - 2] + c[j + 2]) + kOddTap3 * (c[j - 3] + c[j + 3]) +
                  kOddTap4 * (c[j - 4] + c[j + 4]);
        }
        samples[j * step] = static_cast<int16_t>(sum >> kTapShift);
    }
}

void synthesizeColumnsPlain(int16_t* plane, ptrdiff_t stride, int width, int rows) {
    for (int x = 0; x < width; ++x) {
        synthesizeLine(plane + x, rows, stride);
    }
}

void synthesizeRowsPlain(int16_t* plane, ptrdiff_t stride, int rows, int width) {
    for (int y = 0; y < rows; ++y) {
        synthesizeLine(plane + y * stride, width, 1);
    }
}

PlaneSize inverseTransform(int16_t* plane, ptrdiff_t stride, const SubbandLayout& layout,
                           int planeIndex, int step, const SynthesisFunctions& synthesis) {
    const auto band = [&](int b) -> const Subband& { return layout[b * kPlanes + planeIndex]; };
    int w = band(kLowBand).width;
    int h = band(kLowBand).height;
    // Steps 0 and 1 run levels 5 to 2, step 2 stops after level 3 and step 3 after level 4.
    const int lastLevel = 6 - levelsToUndo(step);
    for (int level = 5; level >= lastLevel; --level) {
        const int wHigh = band(highLowBand(level)).width;
        const int hHigh = band(lowHighBand(level)).height;
        synthesis.columns(plane, stride, w + wHigh, h + hHigh);
        synthesis.rows(plane, stride, h + hHigh, w + wHigh);
        w += wHigh;
        h += hHigh;
    }
    // Step 1 skips this pass and so leaves half the width at full height.
    if (step == 0) {
        const int full = w + band(0).width;
        synthesis.rows(plane, stride, h, full);
        w = full;
    }
    return {w, h};
}

} // namespace fieldcodec
