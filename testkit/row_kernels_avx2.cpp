// The row kernels built for AVX2 (see row_kernels.h); run only where the processor has it.
#include "testkit/row_kernels.h"
#include "testkit/row_kernels_impl.h"

namespace testkit {

const RowKernels& avx2RowKernelsBuilt();

const RowKernels& avx2RowKernelsBuilt() {
    static const RowKernels kernels = {bytesFromLevelsImpl, ycbcrFromRgbRowImpl};
    return kernels;
}

} // namespace testkit
