/*
 * Chooses between two builds of the same kernel templates at run time. The AVX2 table is reached
 * only after the processor check, so its instructions never run where they are unsupported.
 */
#include "testkit/material_kernels.h"

#include "testkit/material_kernels_impl.h"

#ifdef VIDORIA_SIMD_X86
#include "platform/cpu_features.h"
#endif

namespace testkit {

#ifdef VIDORIA_SIMD_X86
const MaterialKernels& avx2MaterialKernelsBuilt();
#endif

const MaterialKernels& plainMaterialKernels() {
    static const MaterialKernels kernels = kernelsOfThisBuild();
    return kernels;
}

const MaterialKernels* avx2MaterialKernels() {
#ifdef VIDORIA_SIMD_X86
    if (platform::cpuHasAvx2()) {
        return &avx2MaterialKernelsBuilt();
    }
#endif
    return nullptr;
}

const MaterialKernels& materialKernels() {
    // Decided on the first call and kept, so later calls skip the processor check.
    static const MaterialKernels& chosen =
        avx2MaterialKernels() != nullptr ? *avx2MaterialKernels() : plainMaterialKernels();
    return chosen;
}

} // namespace testkit
