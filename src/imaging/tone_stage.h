// Brightness, contrast and gamma, turned into one lookup table that every byte passes through.
#pragma once

#include "imaging/pixel_layout.h"

#include <array>
#include <cstdint>

class ToneStage {
public:
    using Table = std::array<uint8_t, 256>;

    void reset() { setValues(0.0, 0.0, 0.0); }
    void setValues(double brightness, double contrast, double gamma);
    // Active when any value differs from 0.0.
    bool isActive() const;

    double brightness() const { return brightness_; }
    double contrast() const { return contrast_; }
    double gamma() const { return gamma_; }

    // The output level for every input level 0..255.
    Table table() const;
    // Writes destination[i] = table[source[i]] for every byte of every row, padding included.
    // Writes nothing when a buffer is missing or the layout is unusable.
    void apply(const uint8_t* source, uint8_t* destination, const PixelLayout& layout) const;

private:
    double brightness_ = 0.0;
    double contrast_ = 0.0;
    double gamma_ = 0.0;
};
