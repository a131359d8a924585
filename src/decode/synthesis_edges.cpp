/*
 * Tabulates, for each pair of a column, the plane rows its two samples come from.
 */
#include "decode/synthesis_edges.h"

namespace fieldcodec {

void columnPairRows(int n, PairRows* rows) {
    const int low = (n + 1) / 2;
    for (int t = -kPairsBefore; t < low + kPairsAfter; ++t) {
        rows[t + kPairsBefore] = {interleavedSource(2 * t + 1, n), interleavedSource(2 * t + 2, n)};
    }
}

} // namespace fieldcodec
