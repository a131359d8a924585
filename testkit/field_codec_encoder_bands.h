// The subband layout of a field: 42 slices, slice k carrying band k / 3 of plane k % 3, and
// the fixed order in which a field stream carries them.
#pragma once

#include <array>

namespace testkit::field_codec {

inline constexpr int kPlaneCount = 3;
inline constexpr int kBandsPerPlane = 14;
inline constexpr int kSliceCount = kPlaneCount * kBandsPerPlane;
inline constexpr int kLevels = 5; // one horizontal level, then four two-dimensional ones

// Slice numbers in stream order.
inline constexpr std::array<int, kSliceCount> kSliceOrder = {
    6,  9, 20, 22, 19, 23, 17, 25, 16, 26, 14, 28, 13, 29, 11, 31, 10, 32, 8,  34, 7,
    35, 5, 37, 4,  38, 2,  40, 1,  41, 0,  39, 12, 36, 15, 33, 18, 30, 21, 27, 24, 3};

struct BandRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int planeOfSlice(int slice) {
    return slice % kPlaneCount;
}
inline constexpr int bandOfSlice(int slice) {
    return slice / kPlaneCount;
}

// The coarsest scale step that still needs a band: 0 for band 0, 1 to 4 for the bands of the
// two-dimensional levels 2 to 5, 5 for the low band 13.
inline constexpr int minStepOfBand(int band) {
    return band == 0 ? 0 : (band + 2) / 3;
}

// Low and high half of a length.
inline constexpr int lowHalf(int n) {
    return (n + 1) / 2;
}
inline constexpr int highHalf(int n) {
    return n / 2;
}

// The 14 bands of a plane of the given width and field height: band 0 is the high half of
// the horizontal level, bands 1 + 3 (l - 2) ... are HH, HL, LH of level l, band 13 is LL.
std::array<BandRect, kBandsPerPlane> planeBands(int planeWidth, int fieldHeight);

} // namespace testkit::field_codec
