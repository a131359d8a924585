// The row loops of the test material that cost most per sample: a scene's levels rounded to
// bytes, and RGB converted to Y'CbCr 4:2:2. A plain form and, where the processor has it, the
// same code built for AVX2 (four doubles per step, no fused multiply-add, so every result is
// the plain one's); the tests compare the two.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testkit {

struct RowKernels {
    // Each level rounded half away from zero and clamped to 0..255.
    void (*bytesFromLevels)(const double* levels, size_t count, uint8_t* bytes);
    // One row of width pixels (even) of red, green, blue bytes into width luminance samples and
    // width / 2 samples of each chroma plane (the mean of a pixel pair's).
    void (*ycbcrFromRgbRow)(const uint8_t* rgb, int width, float* y, float* cb, float* cr);
};

const RowKernels& plainRowKernels();
// The AVX2 form, or nullptr where it is not built or the processor lacks AVX2.
const RowKernels* avx2RowKernels();
// The fastest form this processor runs.
const RowKernels& rowKernels();

} // namespace testkit
