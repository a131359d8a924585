/*
 * Hands out a table of row functions, either this file's plain build or the AVX2 one when it is
 * compiled in and the processor supports it.
 */
#include "testkit/row_kernels.h"

#include "testkit/row_kernels_impl.h"

#ifdef VIDORIA_SIMD_X86
#include "platform/cpu_features.h"
#endif

namespace testkit {

#ifdef VIDORIA_SIMD_X86
const RowKernels& avx2RowKernelsBuilt();
#endif

const RowKernels& plainRowKernels() {
    static const RowKernels kernels = {bytesFromLevelsImpl, ycbcrFromRgbRowImpl};
    return kernels;
}

const RowKernels* avx2RowKernels() {
#ifdef VIDORIA_SIMD_X86
    if (platform::cpuHasAvx2()) {
        return &avx2RowKernelsBuilt();
    }
#endif
    return nullptr;
}

const RowKernels& rowKernels() {
    // Initialised once, thread-safely, so every caller gets the same table.
    static const RowKernels& chosen =
        avx2RowKernels() != nullptr ? *avx2RowKernels() : plainRowKernels();
    return chosen;
}

} // namespace testkit
