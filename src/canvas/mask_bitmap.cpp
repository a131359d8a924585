/*
 * Turns a bitmap held in memory into one opacity byte per pixel. The layout is read first, and
 * nothing is built without one. Each target pixel then picks its stored row and column, gets a
 * colour directly or through the palette, is averaged to grey and is scaled between the two given
 * opacities.
 */
#include "canvas/mask_bitmap.h"

#include "base/bitmap_layout.h"

#include <algorithm>
#include <array>

namespace {

// Largest side accepted; far above any bitmap the viewer ships.
constexpr int32_t kMaxSide = 1 << 15;

struct Bgr {
    uint8_t blue, green, red;
};

} // namespace

std::optional<CMaskBitmap> CMaskBitmap::fromBitmap(std::span<const uint8_t> bitmap,
                                                   bool hasFileHeader, unsigned options, int low,
                                                   int high) {
    const std::optional<BitmapLayout> layout = readBitmapLayout(bitmap, hasFileHeader, kMaxSide);
    if (!layout) {
        return std::nullopt;
    }
    const uint8_t* file = bitmap.data();
    const int width = layout->width;
    const int height = layout->height;
    const unsigned bits = layout->bits;
    // Indices beyond the colour table read as black.
    std::array<Bgr, 256> palette{};
    // Pixels of 24 bits hold their colour themselves, so a table in such a bitmap is ignored.
    const size_t tableEntries = bits <= 8 ? layout->tableEntries : 0;
    for (size_t i = 0; i < tableEntries; ++i) {
        const uint8_t* entry = file + layout->tableStart + 4 * i;
        palette[i] = {entry[0], entry[1], entry[2]};
    }
    const size_t pixelStart = layout->pixelStart;
    const size_t stride = layout->stride;
    const bool bottomUp = layout->bottomUp;

    // With options 0 a bottom-up bitmap gives true here, so target row 0 reads stored row height -
    // 1.
    bool fromLastRow = ((options & FromLastRow) != 0) != bottomUp;
    bool mirror = (options & Mirror) != 0;
    bool invert = (options & Invert) != 0;
    CMaskBitmap mask;
    mask.width_ = width;
    mask.height_ = height;
    mask.opacity_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        int storedRow = fromLastRow ? height - 1 - y : y;
        const uint8_t* row = file + pixelStart + stride * storedRow;
        for (int x = 0; x < width; ++x) {
            int source = mirror ? width - 1 - x : x;
            Bgr pixel;
            if (bits == 24) {
                const uint8_t* p = row + 3 * static_cast<size_t>(source);
                pixel = {p[0], p[1], p[2]};
            } else {
                size_t bit = static_cast<size_t>(source) * bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, source 0 shifts by 4 and
                // source 1 by 0.
                unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                unsigned index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
                pixel = index < tableEntries ? palette[index] : Bgr{0, 0, 0};
            }
            int grey = (pixel.blue + pixel.green + pixel.red) / 3;
            if (invert)
                grey = 255 - grey;
            // Widened before subtracting, as high - low may overflow int. Low may exceed high: 200
            // and 100 with grey 51 give 180.
            int64_t value = low + (static_cast<int64_t>(high) - low) * grey / 255;
            mask.opacity_[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
        }
    }
    return mask;
}
