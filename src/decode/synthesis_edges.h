// The edges of one-dimensional synthesis for the vector kernels: where the samples of the
// interleaved, symmetrically extended sequence of a line come from. The column kernels combine
// the low and high halves in place; the row kernels interleave each line into scratch memory.
#pragma once

#include "decode/wavelet.h"
#include "decode/wavelet_taps.h"

#include <cstddef>
#include <cstdint>

namespace fieldcodec {

// Where sample i (-4 <= i < n + 5) of the interleaved, extended sequence of an n-sample line
// lies in the line: its low half first, then its high half.
inline int interleavedSource(int i, int n) {
    // One reflection suffices once the line is longer than the reach.
    const int m = n > 5 ? (i < 0 ? -i : i >= n ? 2 * (n - 1) - i : i) : mirrorIndex(i, n);
    return m % 2 == 0 ? m / 2 : (n + 1) / 2 + m / 2;
}

// Pairs t = -2 .. low + 1 of an n-sample column (low = ceil(n / 2)) that the column kernels
// combine: samples 2t + 1 and 2t + 2 of the interleaved, extended column, given as plane rows.
inline constexpr int kPairsBefore = 2;
inline constexpr int kPairsAfter = 2;
struct PairRows {
    int first;
    int second;
};
// Fills rows[0 .. low + 4) (index t + kPairsBefore).
void columnPairRows(int n, PairRows* rows);

// A line interleaved into scratch memory x[-4 .. n + 4), its low half on the even and its high
// half on the odd positions, extended symmetrically: the row kernels interleave with whole
// vectors (up to kLineAfter samples past the line's end) and then extend it here.
// The line starts 32 bytes into its buffer, so that vector loads at the line's vector positions
// are aligned.
inline constexpr int kLineBefore = 16;
inline constexpr int kLineAfter = 48;
inline void extendInterleaved(const int16_t* line, int n, int16_t* x) {
    for (int i = 1; i <= kTapReach; ++i) {
        x[-i] = line[interleavedSource(-i, n)];
        x[n - 1 + i] = line[interleavedSource(n - 1 + i, n)];
    }
}

} // namespace fieldcodec
