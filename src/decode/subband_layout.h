// The 42 subbands of a field: 14 bands in each of the planes Y, Cb and Cr, the order in which
// their slices arrive, and the coarsest scale step that still needs each band.
#pragma once

#include <array>
#include <cstdint>

namespace fieldcodec {

constexpr int kPlanes = 3;
constexpr int kBandsPerPlane = 14;
constexpr int kSlices = kPlanes * kBandsPerPlane;
constexpr int kLowBand = 13;

struct Subband {
    int plane = 0;
    int x = 0; // left column inside the plane
    int y = 0; // top row inside the plane
    int width = 0;
    int height = 0;
    int minStep = 0; // coarsest scale step that still needs the band
};

// Band b of plane p carries slice number 3 * b + p.
constexpr int planeOfSlice(int slice) {
    return slice % kPlanes;
}
constexpr int bandOfSlice(int slice) {
    return slice / kPlanes;
}

// The slice numbers in stream order.
extern const std::array<uint8_t, kSlices> kSliceOrder;

// Layout of all slices for a field of the given luminance width and height.
using SubbandLayout = std::array<Subband, kSlices>;
SubbandLayout makeSubbandLayout(int fieldWidth, int fieldHeight);

// Two-dimensional levels to undo at a scale step: 4 at steps 0 and 1, 3 at step 2, 2 at step 3.
constexpr int levelsToUndo(int step) {
    return step <= 1 ? 4 : 5 - step;
}

// Bands of a two-dimensional level (2..5): HH, HL and LH.
constexpr int highHighBand(int level) {
    return 3 * (level - 2) + 1;
}
constexpr int highLowBand(int level) {
    return 3 * (level - 2) + 2;
}
constexpr int lowHighBand(int level) {
    return 3 * (level - 2) + 3;
}

} // namespace fieldcodec
