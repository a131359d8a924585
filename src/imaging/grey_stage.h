// Conversion to grey with three 16.16 weights for red, green and blue.
#pragma once

#include "imaging/pixel_layout.h"

#include <cstdint>

class GreyStage {
public:
    static constexpr int32_t kNeutralRed = 19595;
    static constexpr int32_t kNeutralGreen = 38469;
    static constexpr int32_t kNeutralBlue = 7471;

    void reset();
    // Divides the weights by their sum and scales them to 16.16 (truncating). Weights that
    // sum to 0, or that give no usable fixed-point weights (not finite, or far beyond 1.0),
    // return the stage to its neutral weights.
    void setWeights(double red, double green, double blue);
    // Takes 16.16 weights as they are (a recorded step); each is limited as setWeights limits them.
    void setFixedWeights(int32_t red, int32_t green, int32_t blue);

    int32_t red() const { return red_; }
    int32_t green() const { return green_; }
    int32_t blue() const { return blue_; }

    // Writes (red x wR + green x wG + blue x wB) >> 16, limited to 0..255, into all three bytes
    // of every pixel; the row padding is copied unchanged. Writes nothing when a buffer is
    // missing or the layout is unusable. Source and destination may be the same buffer.
    void apply(const uint8_t* source, uint8_t* destination, const PixelLayout& layout) const;

private:
    int32_t red_ = kNeutralRed;
    int32_t green_ = kNeutralGreen;
    int32_t blue_ = kNeutralBlue;
};
