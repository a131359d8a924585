// The loops of the test material that cost most per sample: a scene's gradient, noise and
// levels rounded to bytes, RGB converted to Y'CbCr 4:2:2, the encoder's 9/7 analysis and its
// quantiser. A plain
// form and, where the processor has it, the same code built for AVX2 (four doubles per step, no
// fused multiply-add, so every result is the plain one's); the tests compare the two.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testkit::field_codec {
struct QuantiserTerms;
}

namespace testkit {

struct MaterialKernels {
    // Each level rounded half away from zero and clamped to 0..255.
    void (*bytesFromLevels)(const double* levels, size_t count, uint8_t* bytes);
    // A scene's gradient along a row: channel k of pixel x is
    // left[k] + (right[k] - left[k]) * across[x], into colours[k * width + x] (the row's red,
    // green and blue one after the other).
    void (*gradientRow)(const double* left, const double* right, const double* across, size_t width,
                        double* colours);
    // A scene row's colours (as gradientRow lays them out) rounded to bytes, three per pixel,
    // noisy with sceneHash(x, y, frame) % 9 - 4 levels added to each pixel's channels.
    void (*noisyRowBytes)(const double* colours, size_t width, uint32_t y, uint32_t frame,
                          bool noisy, uint8_t* bytes);
    // One row of width pixels (even) of red, green, blue bytes into width luminance samples and
    // width / 2 samples of each chroma plane (the mean of a pixel pair's).
    void (*ycbcrFromRgbRow)(const uint8_t* rgb, int width, float* y, float* cb, float* cr);
    // field_codec::analyse and field_codec::analysePlane (on the plane's samples).
    void (*analyse)(double* samples, int n, int stride);
    void (*analysePlane)(double* plane, int width, int height);
    // The same on the plane of samples (level - 128) x 32 of width x height levels in rows
    // rowStride apart, written to plane.
    void (*analyseLevelsIntoPlane)(const float* levels, ptrdiff_t rowStride, double* plane,
                                   int width, int height);
    // field_codec::quantise of count coefficients (fewer than 2^32) with the terms of one
    // band: the values that are not 0 and their positions among the coefficients, in their
    // order, into values and positions (room for count each); returns how many there are.
    size_t (*quantiseRow)(const double* coefficients, size_t count,
                          const field_codec::QuantiserTerms& terms, uint32_t* positions,
                          int32_t* values);
};

const MaterialKernels& plainMaterialKernels();
// The AVX2 form, or nullptr where it is not built or the processor lacks AVX2.
const MaterialKernels* avx2MaterialKernels();
// The fastest form this processor runs.
const MaterialKernels& materialKernels();

} // namespace testkit
