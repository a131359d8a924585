/*
 * Divides every plane into its bands by repeated halving, starting from the whole plane and
 * handing the low part of each split to the next level. The rectangles are stored under 3 * band +
 * plane, the index by which inverseTransform reads them back.
 */
#include "decode/subband_layout.h"

namespace fieldcodec {

const std::array<uint8_t, kSlices> kSliceOrder = {
    6,  9, 20, 22, 19, 23, 17, 25, 16, 26, 14, 28, 13, 29, 11, 31, 10, 32, 8,  34, 7,
    35, 5, 37, 4,  38, 2,  40, 1,  41, 0,  39, 12, 36, 15, 33, 18, 30, 21, 27, 24, 3};

namespace {

// An odd length leaves its extra sample in the low half: 45 splits into 23 and 22.
int lowHalf(int n) {
    return (n + 1) / 2;
}

// Bands of one plane of width p and height h, in band order.
std::array<Subband, kBandsPerPlane> planeBands(int plane, int p, int h) {
    std::array<Subband, kBandsPerPlane> bands{};
    const int w1 = lowHalf(p);
    // Band 0 is split off horizontally only and keeps the full height; the levels below halve both
    // directions.
    bands[0] = {plane, w1, 0, p - w1, h, 0};
    int w = w1;
    for (int level = 2; level <= 5; ++level) {
        const int w2 = lowHalf(w);
        const int h2 = lowHalf(h);
        const int minStep = level - 1;
        bands[highHighBand(level)] = {plane, w2, h2, w - w2, h - h2, minStep};
        bands[highLowBand(level)] = {plane, w2, 0, w - w2, h2, minStep};
        bands[lowHighBand(level)] = {plane, 0, h2, w2, h - h2, minStep};
        w = w2;
        h = h2;
    }
    bands[kLowBand] = {plane, 0, 0, w, h, 5};
    return bands;
}

} // namespace

SubbandLayout makeSubbandLayout(int fieldWidth, int fieldHeight) {
    SubbandLayout layout{};
    for (int plane = 0; plane < kPlanes; ++plane) {
        const int width = plane == 0 ? fieldWidth : fieldWidth / 2;
        const auto bands = planeBands(plane, width, fieldHeight);
        for (int band = 0; band < kBandsPerPlane; ++band) {
            layout[band * kPlanes + plane] = bands[band];
        }
    }
    return layout;
}

} // namespace fieldcodec
