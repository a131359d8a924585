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
// The same synthesis giving only outputs first..end-1, written `outStep` apart from `out`
// (output `first` at out); `out` may be `samples` itself when the range is the whole line.
void synthesizeLineRange(const int16_t* samples, int n, ptrdiff_t step, int first, int end,
                         int16_t* out, ptrdiff_t outStep);

// Vertical synthesis of columns 0..width-1 of a region of `rows` rows, giving its output rows
// first..end-1 at `out` (row `first` on out's first row), and horizontal synthesis of rows
// 0..rows-1 over columns 0..width-1, in place. Lines of the region are synthesised as
// synthesizeLine does; the band layout makes the low part of each line its first half. The
// column pass reads every input of a column before it writes, so `out` may be the plane itself
// when the range is all rows; a part of the rows goes into other memory, so that the last
// level can run strip by strip.
using SynthesizeColumns = void (*)(const int16_t* plane, ptrdiff_t stride, int width, int rows,
                                   int first, int end, int16_t* out, ptrdiff_t outStride);
using SynthesizeRows = void (*)(int16_t* plane, ptrdiff_t stride, int rows, int width);

void synthesizeColumnsPlain(const int16_t* plane, ptrdiff_t stride, int width, int rows, int first,
                            int end, int16_t* out, ptrdiff_t outStride);
void synthesizeRowsPlain(int16_t* plane, ptrdiff_t stride, int rows, int width);

// Index of sample i of a sequence of n samples extended symmetrically about its first and last
// sample (whole-sample symmetry).
int mirrorIndex(int i, int n);

// The passes a core uses.
struct SynthesisFunctions {
    SynthesizeColumns columns;
    SynthesizeRows rows;
};

// The last level of a plane's inverse transform: its vertical pass over `height` rows of
// `width` columns, its horizontal pass over `width`, and at step 0 the final horizontal pass
// over `fullWidth` (else fullWidth is width). The result is fullWidth x height.
struct LastLevel {
    int width;
    int height;
    int fullWidth;
};

// Undoes all but the last of the levels that the scale step needs for one plane whose bands are
// layout[band * 3 + plane], in place, and returns the last one.
LastLevel inverseTransformAllButLast(int16_t* plane, ptrdiff_t stride, const SubbandLayout& layout,
                                     int planeIndex, int step, const SynthesisFunctions& synthesis);

// Undoes the last level for its output rows first..end-1 into `out` (rows outStride apart, each
// with the padding of a plane row), leaving the plane as it is; `out` may be the plane itself
// when the range is all rows. The conversion then reads the rows while they are in the cache.
void synthesizeLastLevel(const int16_t* plane, ptrdiff_t stride, const LastLevel& level, int first,
                         int end, int16_t* out, ptrdiff_t outStride,
                         const SynthesisFunctions& synthesis);

} // namespace fieldcodec
