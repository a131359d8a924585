// Inverse 9/7 wavelet transform by direct convolution with 14-bit taps and whole-sample
// symmetric extension. Samples are 16-bit; every output is stored as its low 16 bits.
#pragma once

#include "decode/subband_layout.h"

#include <cstddef>
#include <cstdint>

namespace fieldcodec {

// The largest line the transform sees (a luminance row of a field).
constexpr int kMaxLine = 720;

// One-dimensional synthesis of n samples spaced `step` apart, in place: the first
// ceil(n / 2) are the low part, the rest the high part.
void synthesizeLine(int16_t* samples, int n, ptrdiff_t step);

// Vertical synthesis of columns 0..width-1 over rows 0..rows-1, and horizontal synthesis of
// rows 0..rows-1 over columns 0..width-1. Lines of the region are synthesised as
// synthesizeLine does; the band layout makes the low part of each line its first half.
using SynthesizeColumns = void (*)(int16_t* plane, ptrdiff_t stride, int width, int rows);
using SynthesizeRows = void (*)(int16_t* plane, ptrdiff_t stride, int rows, int width);

void synthesizeColumnsPlain(int16_t* plane, ptrdiff_t stride, int width, int rows);
void synthesizeRowsPlain(int16_t* plane, ptrdiff_t stride, int rows, int width);

// Index of sample i of a sequence of n samples extended symmetrically about its first and last
// sample (whole-sample symmetry).
int mirrorIndex(int i, int n);

// The passes a core uses.
struct SynthesisFunctions {
    SynthesizeColumns columns;
    SynthesizeRows rows;
};

// Size of the samples an inverse transform leaves at the plane's origin.
struct PlaneSize {
    int width;
    int height;
};

// Undoes the levels that the scale step needs for one plane whose bands are
// layout[band * 3 + plane], and returns the size of the result.
PlaneSize inverseTransform(int16_t* plane, ptrdiff_t stride, const SubbandLayout& layout,
                           int planeIndex, int step, const SynthesisFunctions& synthesis);

} // namespace fieldcodec
