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
// that rounding; below 0.5 the result is 0 (just below 0.5, v + 0.5 rounds up to 1). Through
// 32-bit integers, which vectorise, and narrowed by the caller.
// The choice is made among doubles, before the conversion, so that the vectorised form needs
// no narrowing of its masks.
inline int32_t roundedLevel(double v) {
    const double clamped = std::min(std::max(v, 0.0), 255.0);
    return static_cast<int32_t>(clamped < 0.5 ? 0.0 : clamped + 0.5);
}

void bytesFromLevelsImpl(const double* levels, size_t count, uint8_t* bytes) {
    for (size_t start = 0; start < count; start += kRowChunk) {
        const size_t n = std::min(kRowChunk, count - start);
        const double* from = levels + start;
        int32_t rounded[kRowChunk];
        for (size_t i = 0; i < n; ++i) {
            rounded[i] = roundedLevel(from[i]);
        }
        for (size_t i = 0; i < n; ++i) {
            bytes[start + i] = static_cast<uint8_t>(rounded[i]);
        }
    }
}

void gradientRowImpl(const double* left, const double* right, const double* across, size_t width,
                     double* colours) {
    for (size_t k = 0; k < 3; ++k) {
        const double l = left[k];
        const double d = right[k] - l;
        double* channel = colours + k * width;
        for (size_t x = 0; x < width; ++x) {
            channel[x] = l + d * across[x];
        }
    }
}

void noisyRowBytesImpl(const double* colours, size_t width, uint32_t y, uint32_t frame, bool noisy,
                       uint8_t* bytes) {
    double noise[kRowChunk];
    int32_t rounded[3][kRowChunk];
    for (size_t start = 0; start < width; start += kRowChunk) {
        const size_t n = std::min(kRowChunk, width - start);
        for (size_t i = 0; i < n; ++i) {
            const auto x = static_cast<uint32_t>(start + i);
            noise[i] = noisy ? static_cast<int>(sceneHash(x, y, frame) % 9) - 4 : 0;
        }
        for (size_t k = 0; k < 3; ++k) {
            const double* from = colours + k * width + start;
            for (size_t i = 0; i < n; ++i) {
                rounded[k][i] = roundedLevel(from[i] + noise[i]);
            }
        }
        uint8_t* to = bytes + 3 * start;
        for (size_t i = 0; i < n; ++i) {
            to[3 * i] = static_cast<uint8_t>(rounded[0][i]);
            to[3 * i + 1] = static_cast<uint8_t>(rounded[1][i]);
            to[3 * i + 2] = static_cast<uint8_t>(rounded[2][i]);
        }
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
