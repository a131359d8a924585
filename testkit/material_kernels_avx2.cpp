// The material kernels built for AVX2 (see material_kernels.h); run only where the processor has
// it.
#include "testkit/material_kernels.h"
#include "testkit/material_kernels_impl.h"

namespace testkit {

const MaterialKernels& avx2MaterialKernelsBuilt();

const MaterialKernels& avx2MaterialKernelsBuilt() {
    static const MaterialKernels kernels = kernelsOfThisBuild();
    return kernels;
}

} // namespace testkit
