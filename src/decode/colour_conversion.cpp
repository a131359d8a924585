/*
 * Turns a row of luma and half-width chroma samples into blue, green and red bytes, in float or in
 * fixed point. Both row functions compute the chroma terms once for a pair of pixels and add them
 * to each of its lumas.
 */
#include "decode/colour_conversion.h"

#include "decode/colour_constants.h"

#include <algorithm>

namespace fieldcodec {

namespace {

using namespace colour;

uint8_t limitPlain(float value) {
    // The cast truncates before the clamp, so 254.9 gives 254, and black, whose luma is 0, is
    // stored as 1.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 1, 254));
}

uint8_t saturate(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

void convertRowFloat(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                     int width) {
    for (int i = 0; i < width / 2; ++i) {
        const float blue = kCbToBlue * cb[i];
        const float cbGreen = kCbToGreen * cb[i];
        const float crGreen = kCrToGreen * cr[i];
        const float red = kCrToRed * cr[i];
        for (int k = 0; k < 2; ++k) {
            const float luma = kLuma * (y[2 * i + k] + kLumaOffset);
            uint8_t* p = bgr + 6 * i + 3 * k;
            p[0] = limitPlain(luma + blue);
            p[1] = limitPlain(luma - cbGreen - crGreen);
            p[2] = limitPlain(luma + red);
        }
    }
}

void convertRowInteger(const int16_t* y, const int16_t* cb, const int16_t* cr, uint8_t* bgr,
                       int width) {
    for (int i = 0; i < width / 2; ++i) {
        const int blue = (cb[i] * kCbToBlueFactor) >> 16;
        // Each product is shifted on its own and rounds down: cb[i] = 64, one level, gives -25600
        // >> 16 = -1, not 0. Adding the products before one shift would change results.
        const int green = ((cb[i] * kCbToGreenFactor) >> 16) + ((cr[i] * kCrToGreenFactor) >> 16);
        const int red = (cr[i] * kCrToRedFactor) >> 16;
        for (int k = 0; k < 2; ++k) {
            const int luma = ((y[2 * i + k] + kLumaOffset64) * kLumaFactor) >> 16;
            uint8_t* p = bgr + 6 * i + 3 * k;
            p[0] = saturate(luma + blue);
            p[1] = saturate(luma + green);
            p[2] = saturate(luma + red);
        }
    }
}

} // namespace fieldcodec
