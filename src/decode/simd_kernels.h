// SSE2 and AVX2 versions of the SIMD core's kernels. Each gives exactly the result of its scalar
// counterpart (synthesizeColumnsPlain, synthesizeRowsPlain, convertRowInteger).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define VIDORIA_HAVE_SSE2 1
#else
#define VIDORIA_HAVE_SSE2 0
#endif
// The AVX2 kernels are built on x86-64 only, in a file of their own with AVX2 enabled.
#if defined(__x86_64__)
#define VIDORIA_HAVE_AVX2 1
#else
#define VIDORIA_HAVE_AVX2 0
#endif

namespace fieldcodec {

#if VIDORIA_HAVE_SSE2
// Room an interleaved, extended line needs before and after its n samples.
constexpr int kLineBefore = 8;
constexpr int kLineAfter = 24;
// Interleaves a line's low half (its first ceil(n / 2) samples) and high half into x[0..n)
// and extends it symmetrically into x[-kLineBefore..0) and x[n..n + kLineAfter).
void interleaveLine(const int16_t* line, int n, int16_t* x);

// The column kernels read up to 15 samples past the end of each row of the region; the
// planes leave room.
void synthesizeColumnsSse2(int16_t* plane, ptrdiff_t stride, int width, int rows);
void synthesizeRowsSse2(int16_t* plane, ptrdiff_t stride, int rows, int width);
void convertRowIntegerSse2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width);
#endif

#if VIDORIA_HAVE_AVX2
void synthesizeColumnsAvx2(int16_t* plane, ptrdiff_t stride, int width, int rows);
void synthesizeRowsAvx2(int16_t* plane, ptrdiff_t stride, int rows, int width);
void convertRowIntegerAvx2(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                           int width);
#endif

} // namespace fieldcodec
