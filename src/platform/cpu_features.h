// Processor features that select the SIMD implementations.
#pragma once

namespace platform {

bool cpuHasSse2();
bool cpuHasAvx2();

} // namespace platform
