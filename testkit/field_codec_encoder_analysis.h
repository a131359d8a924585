// Forward 9/7 wavelet analysis, the inverse of the field codec's synthesis: the same
// whole-sample symmetric extension, low half to the front, high half behind it.
#pragma once

#include <vector>

namespace testkit::field_codec {

// Analysis of n samples spaced `stride` apart, in place: afterwards the first ceil(n/2)
// samples hold the low part and the remaining floor(n/2) the high part. The low filter has
// unit gain at DC and the high filter unit gain at the highest frequency, the scaling under
// which the synthesis (gain 2 on both filters) reconstructs the input. Half a unit is added
// to every input sample, which the synthesis's rounding down takes off again.
void analyse(double* samples, int n, int stride);

// The full decomposition of one plane (width x height, row-major): a horizontal level over
// the whole plane, then four two-dimensional levels (rows, then columns) on the low part,
// which leaves every band at the place the band layout gives it.
void analysePlane(std::vector<double>& plane, int width, int height);

} // namespace testkit::field_codec
