#include "decode/synthesis_edges.h"

namespace fieldcodec {

void columnPairRows(int n, int firstPair, int count, PairRows* rows) {
    for (int i = 0; i < count; ++i) {
        const int t = firstPair - kPairsBefore + i;
        rows[i] = {interleavedSource(2 * t + 1, n), interleavedSource(2 * t + 2, n)};
    }
}

} // namespace fieldcodec
