// A coverage mask made from a device-independent bitmap: one opacity byte (0 ... 255) per
// pixel, top row first, laid on a surface in a single colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CMaskBitmap {
public:
    // Options of the conversion.
    enum Options : unsigned {
        FromLastRow = 1, // take the rows from the last stored row upwards
        Mirror = 2,      // mirror left to right
        Invert = 4,      // dark pixels give high opacity
    };

    // Converts an uncompressed bitmap of 1, 4, 8 or 24 bits per pixel, with or without the
    // 14-byte file header in front. The bitmap's own order is honoured: a bottom-up bitmap
    // (positive height) toggles FromLastRow, so options 0 give the picture upright. Each
    // pixel's grey g = (blue + green + red) / 3, inverted with Invert, becomes the opacity
    // low + (high - low) x g / 255, limited to 0 ... 255. None for a compressed, truncated or
    // otherwise unreadable bitmap.
    static std::optional<CMaskBitmap> fromBitmap(std::span<const uint8_t> bitmap,
                                                 bool hasFileHeader, unsigned options, int low,
                                                 int high);

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t at(int x, int y) const { return opacity_[static_cast<size_t>(y) * width_ + x]; }

private:
    CMaskBitmap() = default;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> opacity_;
};
