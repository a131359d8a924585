// The 9/7 synthesis filters as 14-bit fixed-point taps (the real filters scaled by 16384),
// applied to the interleaved sequence of low and high samples. Every synthesis kernel, plain
// or vector, takes its numbers from here.
#pragma once

#include <cstdint>

namespace fieldcodec {

inline constexpr int kTapShift = 14;

// An even output: centre tap, then the taps at distance 1, 2 and 3 on either side.
inline constexpr int16_t kEvenTap0 = 18269;
inline constexpr int16_t kEvenTap1 = -8744;
inline constexpr int16_t kEvenTap2 = -942;
inline constexpr int16_t kEvenTap3 = 552;

// An odd output: centre tap, then the taps at distance 1 to 4 on either side.
inline constexpr int16_t kOddTap0 = 19757;
inline constexpr int16_t kOddTap1 = 9687;
inline constexpr int16_t kOddTap2 = -2563;
inline constexpr int16_t kOddTap3 = -1495;
inline constexpr int16_t kOddTap4 = 876;

// The widest tap reaches four samples to each side.
inline constexpr int kTapReach = 4;

} // namespace fieldcodec
