/*
 * Hands both analyses to materialKernels(); a plane must already hold width x height samples,
 * since only its pointer goes along.
 */
#include "testkit/field_codec_encoder_analysis.h"

#include "testkit/material_kernels.h"

namespace testkit::field_codec {

void analyse(double* samples, int n, int stride) {
    materialKernels().analyse(samples, n, stride);
}

void analysePlane(std::vector<double>& plane, int width, int height) {
    materialKernels().analysePlane(plane.data(), width, height);
}

} // namespace testkit::field_codec
