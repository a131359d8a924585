// Processor features that select the SIMD implementations.
#pragma once

namespace platform {

bool cpuHasSse2();
bool cpuHasSsse3();
bool cpuHasAvx2();
// Carry-less multiplication (PCLMULQDQ) and SSE4.1 together, as the folding CRC needs them.
bool cpuHasPclmulAndSse41();

} // namespace platform
