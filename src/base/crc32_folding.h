// CRC-32/BZIP2 of long inputs by carry-less multiplication, for x86-64 processors with
// PCLMULQDQ and SSE4.1. checksums.cpp uses it where the processor has them and keeps its tables
// for short inputs, for the tail and everywhere else.
//
// VIDORIA_SIMD_X86 is set by the build on x86-64 unless the SIMD code is switched off.
#pragma once

#ifndef VIDORIA_SIMD_X86
#define VIDORIA_SIMD_X86 0
#endif

#if VIDORIA_SIMD_X86

#include <cstddef>
#include <cstdint>

// The shortest input that crc32Fold takes: one block for each of its four lanes.
inline constexpr size_t kCrc32FoldMinimum = 64;

// Goes on from the register value `crc` (not yet inverted at the end) over `length` bytes and
// returns the new register value, as the table form would. `length` is a multiple of 16 and at
// least kCrc32FoldMinimum. Only called where the processor has PCLMULQDQ and SSE4.1; the file
// is compiled for them.
uint32_t crc32Fold(uint32_t crc, const uint8_t* data, size_t length);

#endif
