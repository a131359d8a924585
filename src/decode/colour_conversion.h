// YCbCr 4:2:2 to blue-green-red rows. Samples have 128 subtracted and are in the unit of the
// core: 1/32 of a level for the plain core, 1/64 for the SIMD core.
#pragma once

#include <cstdint>

namespace fieldcodec {

// Converts `width` pixels (an even count); pixel 2i and 2i + 1 share cb[i] and cr[i].
using ConvertRow = void (*)(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                            int width);

// Plain core: single-precision arithmetic on 1/32 samples, truncation towards zero, every
// result limited to 1..254.
void convertRowFloat(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                     int width);

// SIMD core arithmetic on 1/64 samples, in scalar form: Y' = ((y + 7168) * 1191) >> 16, the
// chroma terms (c * k) >> 16, the sums saturated to 0..255.
void convertRowInteger(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                       int width);

} // namespace fieldcodec
