// The SSE2 and AVX2 kernels of the SIMD core. Each level overrides the entries of the core's
// table that it has a kernel for; every kernel gives exactly the result of the scalar function
// it replaces (synthesizeColumnsPlain, synthesizeRowsPlain, convertRowInteger).
//
// VIDORIA_SIMD_X86 is set by the build on x86-64 unless the SIMD kernels are switched off.
#pragma once

#ifndef VIDORIA_SIMD_X86
#define VIDORIA_SIMD_X86 0
#endif

#if VIDORIA_SIMD_X86

namespace fieldcodec {

struct FieldCodecCore;

void overrideWithSse2(FieldCodecCore& core);
// Only called where the processor has AVX2; the file is compiled for AVX2.
void overrideWithAvx2(FieldCodecCore& core);

} // namespace fieldcodec

#endif
