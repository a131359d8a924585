// A 3 x 3 neighbourhood filter blended with the picture by a strength in 0.0..1.0.
#pragma once

#include "imaging/pixel_layout.h"

#include <array>
#include <cstdint>

class FilterStage {
public:
    using Kernel = std::array<int32_t, 9>; // row above, the pixel's row, row below; left to right

    enum Kind : int { Blur = 0, Edges = 1, Highpass1 = 2, Highpass2 = 3, Emboss = 4, NoFilter = 5 };

    // Kind 5 (no filter), strength 0.0, the identity kernel, normalised.
    void reset() { *this = FilterStage(); }
    // Takes a kind with its kernel and normalisation and the strength limited to 0.0..1.0 (a
    // strength that is not a number counts as 0.0). A kind outside 0..5 resets the stage.
    void select(int kind, double strength);
    // Active when the strength is not 0.0 and the kind is not "no filter".
    bool isActive() const { return strength_ != 0.0 && kind_ != NoFilter; }

    int kind() const { return kind_; }
    double strength() const { return strength_; }
    const Kernel& kernel() const { return kernel_; }
    bool normalise() const { return normalise_; }

    // Filters every pixel's three bytes separately from source into destination; the row padding
    // is copied unchanged. Writes nothing when a buffer is missing or the layout is unusable.
    // Source and destination must not overlap.
    void apply(const uint8_t* source, uint8_t* destination, const PixelLayout& layout) const;

private:
    int kind_ = NoFilter;
    double strength_ = 0.0;
    Kernel kernel_{0, 0, 0, 0, 1, 0, 0, 0, 0};
    bool normalise_ = true;
};
