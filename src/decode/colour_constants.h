// ITU-R BT.601 studio-range YCbCr to RGB, as the two cores compute it:
//   Y' = 1.164 (Y - 16), B = Y' + 2.018 (Cb - 128), G = Y' - 0.391 (Cb - 128) - 0.813 (Cr - 128),
//   R = Y' + 1.596 (Cr - 128).
// Samples arrive with 128 subtracted, in 1/32 of a level (plain core) or 1/64 (SIMD core).
#pragma once

#include <cstdint>

namespace fieldcodec::colour {

// Plain core: single precision on 1/32 samples.
inline constexpr float kLuma = 1.164f / 32;
inline constexpr float kCbToBlue = 2.018f / 32;
inline constexpr float kCbToGreen = 0.391f / 32;
inline constexpr float kCrToGreen = 0.813f / 32;
inline constexpr float kCrToRed = 1.596f / 32;
inline constexpr float kLumaOffset = 3584; // (128 - 16) levels in 1/32

// SIMD core: 16-bit factors of (sample * factor) >> 16 on 1/64 samples; the luma is
// ((y + kLumaOffset64) * kLumaFactor) >> 16.
inline constexpr int16_t kLumaFactor = 1191;
inline constexpr int16_t kLumaOffset64 = 7168; // (128 - 16) levels in 1/64
inline constexpr int16_t kCbToBlueFactor = 2066;
inline constexpr int16_t kCbToGreenFactor = -400;
inline constexpr int16_t kCrToGreenFactor = -832;
inline constexpr int16_t kCrToRedFactor = 1634;

} // namespace fieldcodec::colour
