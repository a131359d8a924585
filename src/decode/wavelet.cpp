#include "decode/wavelet.h"

#include "decode/wavelet_taps.h"

#include <cstring>

namespace fieldcodec {

int mirrorIndex(int i, int n) {
    if (i >= 0 && i < n) {
        return i;
    }
    if (n == 1) {
        return 0;
    }
    const int period = 2 * (n - 1);
    i = i < 0 ? -i : i;
    i %= period;
    return i < n ? i : period - i;
}

void synthesizeLineRange(const int16_t* samples, int n, ptrdiff_t step, int first, int end,
                         int16_t* out, ptrdiff_t outStep) {
    if (n <= 0 || n > kMaxLine || first < 0 || end > n || first >= end) {
        return;
    }
    const int low = (n + 1) / 2;
    // The interleaved, symmetrically extended line at first - kTapReach .. end + kTapReach.
    int32_t x[kMaxLine + 2 * kTapReach];
    for (int i = first - kTapReach; i < end + kTapReach; ++i) {
        const int m = mirrorIndex(i, n);
        x[i - first + kTapReach] =
            m % 2 == 0 ? samples[(m / 2) * step] : samples[(low + m / 2) * step];
    }
    const int32_t* c = x + kTapReach - first;
    for (int j = first; j < end; ++j) {
        int32_t sum;
        if (j % 2 == 0) {
            sum = kEvenTap0 * c[j] + kEvenTap1 * (c[j - 1] + c[j + 1]) +
                  kEvenTap2 * (c[j - 2] + c[j + 2]) + kEvenTap3 * (c[j - 3] + c[j + 3]);
        } else {
            sum = kOddTap0 * c[j] + kOddTap1 * (c[j - 1] + c[j + 1]) +
                  kOddTap2 * (c[j - 2] + c[j + 2]) + kOddTap3 * (c[j - 3] + c[j + 3]) +
                  kOddTap4 * (c[j - 4] + c[j + 4]);
        }
        out[(j - first) * outStep] = static_cast<int16_t>(sum >> kTapShift);
    }
}

void synthesizeLine(int16_t* samples, int n, ptrdiff_t step) {
    synthesizeLineRange(samples, n, step, 0, n, samples, step);
}

void synthesizeColumnsPlain(const int16_t* plane, ptrdiff_t stride, int width, int rows, int first,
                            int end, int16_t* out, ptrdiff_t outStride) {
    for (int x = 0; x < width; ++x) {
        synthesizeLineRange(plane + x, rows, stride, first, end, out + x, outStride);
    }
}

void synthesizeRowsPlain(int16_t* plane, ptrdiff_t stride, int rows, int width) {
    for (int y = 0; y < rows; ++y) {
        synthesizeLine(plane + y * stride, width, 1);
    }
}

LastLevel inverseTransformAllButLast(int16_t* plane, ptrdiff_t stride, const SubbandLayout& layout,
                                     int planeIndex, int step,
                                     const SynthesisFunctions& synthesis) {
    const auto band = [&](int b) -> const Subband& { return layout[b * kPlanes + planeIndex]; };
    int w = band(kLowBand).width;
    int h = band(kLowBand).height;
    const int lastLevel = 6 - levelsToUndo(step);
    for (int level = 5;; --level) {
        const int wHigh = band(highLowBand(level)).width;
        const int hHigh = band(lowHighBand(level)).height;
        w += wHigh;
        h += hHigh;
        if (level == lastLevel) {
            break;
        }
        synthesis.columns(plane, stride, w, h, 0, h, plane, stride);
        synthesis.rows(plane, stride, h, w);
    }
    return {w, h, step == 0 ? w + band(0).width : w};
}

void synthesizeLastLevel(const int16_t* plane, ptrdiff_t stride, const LastLevel& level, int first,
                         int end, int16_t* out, ptrdiff_t outStride,
                         const SynthesisFunctions& synthesis) {
    synthesis.columns(plane, stride, level.width, level.height, first, end, out, outStride);
    const int rows = end - first;
    synthesis.rows(out, outStride, rows, level.width);
    if (level.fullWidth == level.width) {
        return;
    }
    if (out != plane) {
        // The high part of the final horizontal pass, which no vertical pass touches.
        const size_t highBytes =
            sizeof(int16_t) * static_cast<size_t>(level.fullWidth - level.width);
        for (int r = 0; r < rows; ++r) {
            std::memcpy(out + r * outStride + level.width,
                        plane + (first + r) * stride + level.width, highBytes);
        }
    }
    synthesis.rows(out, outStride, rows, level.fullWidth);
}

} // namespace fieldcodec
