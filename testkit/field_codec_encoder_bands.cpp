/*
 * Halves the low part's size level by level, rounding up, so the 14 rectangles tile the plane
 * without gaps or overlap.
 */
#include "testkit/field_codec_encoder_bands.h"

namespace testkit::field_codec {

std::array<BandRect, kBandsPerPlane> planeBands(int planeWidth, int fieldHeight) {
    std::array<BandRect, kBandsPerPlane> bands{};
    int w = lowHalf(planeWidth);
    int h = fieldHeight;
    bands[0] = {w, 0, planeWidth - w, h};
    for (int level = 0; level < kLevels - 1; ++level) {
        const int wLow = lowHalf(w);
        const int hLow = lowHalf(h);
        BandRect* levelBands = &bands[1 + 3 * level];
        levelBands[0] = {wLow, hLow, w - wLow, h - hLow}; // HH
        levelBands[1] = {wLow, 0, w - wLow, hLow};        // HL
        levelBands[2] = {0, hLow, wLow, h - hLow};        // LH
        w = wLow;
        h = hLow;
    }
    // What four halvings leave: a 720 x 288 plane ends at 23 x 18, the width going 360, 180, 90,
    // 45, 23.
    bands[13] = {0, 0, w, h};
    return bands;
}

} // namespace testkit::field_codec
