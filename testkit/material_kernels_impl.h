// The material kernels' code, included by the plain and the AVX2 file, each building it for its
// level. Internal to each of them, so that the two builds never stand in for each other.
#pragma once

#include "testkit/field_codec_encoder_analysis_impl.h"
#include "testkit/field_codec_encoder_quantiser_impl.h"
#include "testkit/material_kernels.h"
#include "testkit/scene_hash.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace testkit {
namespace {

// The samples of a row handled per step, kept on the stack (even, for the pixel pairs).
constexpr size_t kRowChunk = 64;

// v rounded half away from zero and clamped to 0..255, as std::lround and a clamp give it,
// without the library call and without a branch. From 0.5 on, v + 0.5 truncates to exactly
// that rounding; below 0.5 the result is 0 (just below 0.5, v + 0.5 rounds up to 1).
void bytesFromLevelsImpl(const double* levels, size_t count, uint8_t* bytes) {
    for (size_t start = 0; start < count; start += kRowChunk) {
        const size_t n = std::min(kRowChunk, count - start);
        const double* from = levels + start;
        // Through 32-bit integers, which vectorise, then narrowed.
        int32_t rounded[kRowChunk];
        for (size_t i = 0; i < n; ++i) {
            const double clamped = std::min(std::max(from[i], 0.0), 255.0);
            const auto r = static_cast<int32_t>(clamped + 0.5);
            rounded[i] = clamped < 0.5 ? 0 : r;
        }
        for (size_t i = 0; i < n; ++i) {
            bytes[start + i] = static_cast<uint8_t>(rounded[i]);
        }
    }
}

void gradientRowImpl(const double* left, const double* right, const double* across, size_t width,
                     double* colours) {
    const double l0 = left[0], l1 = left[1], l2 = left[2];
    const double d0 = right[0] - l0, d1 = right[1] - l1, d2 = right[2] - l2;
    for (size_t x = 0; x < width; ++x) {
        const double t = across[x];
        colours[3 * x] = l0 + d0 * t;
        colours[3 * x + 1] = l1 + d1 * t;
        colours[3 * x + 2] = l2 + d2 * t;
    }
}

void noisyRowBytesImpl(const double* colours, size_t width, uint32_t y, uint32_t frame, bool noisy,
                       uint8_t* bytes) {
    double levels[3 * kRowChunk];
    double noise[kRowChunk];
    for (size_t start = 0; start < width; start += kRowChunk) {
        const size_t n = std::min(kRowChunk, width - start);
        for (size_t i = 0; i < n; ++i) {
            const auto x = static_cast<uint32_t>(start + i);
            noise[i] = noisy ? static_cast<int>(sceneHash(x, y, frame) % 9) - 4 : 0;
        }
        const double* from = colours + 3 * start;
        for (size_t i = 0; i < n; ++i) {
            levels[3 * i] = from[3 * i] + noise[i];
            levels[3 * i + 1] = from[3 * i + 1] + noise[i];
            levels[3 * i + 2] = from[3 * i + 2] + noise[i];
        }
        bytesFromLevelsImpl(levels, 3 * n, bytes + 3 * start);
    }
}

// Inverse of the decoder's conversion (R, G, B from Y' = 1.164 (Y - 16) and centred chroma).
constexpr double kYScale = 1.164;
constexpr double kCbToBlue = 2.018;
constexpr double kCbToGreen = 0.391;
constexpr double kCrToGreen = 0.813;
constexpr double kCrToRed = 1.596;

void ycbcrFromRgbRowImpl(const uint8_t* rgb, int width, float* y, float* cb, float* cr) {
    // G = Y' (1 + a + b) - a B - b R with a = 0.391 / 2.018 and b = 0.813 / 1.596.
    const double a = kCbToGreen / kCbToBlue;
    const double b = kCrToGreen / kCrToRed;
    // Each step over a chunk of the row, so that the loops vectorise.
    double reds[kRowChunk];
    double greens[kRowChunk];
    double blues[kRowChunk];
    double cbTerms[kRowChunk];
    double crTerms[kRowChunk];
    for (size_t start = 0; start < static_cast<size_t>(width); start += kRowChunk) {
        const size_t n = std::min(kRowChunk, static_cast<size_t>(width) - start);
        const uint8_t* source = rgb + 3 * start;
        for (size_t x = 0; x < n; ++x) {
            reds[x] = source[3 * x];
            greens[x] = source[3 * x + 1];
            blues[x] = source[3 * x + 2];
        }
        for (size_t x = 0; x < n; ++x) {
            const double red = reds[x];
            const double green = greens[x];
            const double blue = blues[x];
            const double yPrime = (green + a * blue + b * red) / (1 + a + b);
            y[start + x] = static_cast<float>(16 + yPrime / kYScale);
            cbTerms[x] = (blue - yPrime) / kCbToBlue;
            crTerms[x] = (red - yPrime) / kCrToRed;
        }
        for (size_t i = 0; i < n / 2; ++i) {
            cb[start / 2 + i] = static_cast<float>(128 + (cbTerms[2 * i] + cbTerms[2 * i + 1]) / 2);
            cr[start / 2 + i] = static_cast<float>(128 + (crTerms[2 * i] + crTerms[2 * i + 1]) / 2);
        }
    }
}

// The table of this build's kernels.
MaterialKernels kernelsOfThisBuild() {
    return {bytesFromLevelsImpl,
            gradientRowImpl,
            noisyRowBytesImpl,
            ycbcrFromRgbRowImpl,
            field_codec::analyseImpl,
            field_codec::analysePlaneImpl,
            field_codec::analyseLevelsIntoPlaneImpl,
            field_codec::quantiseRowImpl};
}

} // namespace
} // namespace testkit
