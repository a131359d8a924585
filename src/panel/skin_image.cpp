/*
 * Turns a 24-bit bitmap held in memory into a tightly packed picture with its top row first, and
 * copies such pictures onto one another. Decoding settles row order and row padding once, so the
 * drawing code can find a pixel from the width alone. Both draw functions share one clipped loop
 * and differ only in whether pixels of the key colour are skipped.
 */
#include "panel/skin_image.h"

#include "base/bitmap_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// Largest side accepted; far above any bitmap the panel ships.
constexpr int32_t kMaxSide = 1 << 14;

void draw(SkinImage& target, const SkinImage& source, int x, int y, bool keyed) {
    uint32_t key = source.keyColour();
    // Clipped in source coordinates: a source 20 wide drawn at x = -5 on a target 10 wide copies
    // columns 5 to 14. Without overlap, left is not below right and the loop does nothing.
    int left = std::max(0, -x), right = std::min(source.width, target.width - x);
    int top = std::max(0, -y), bottom = std::min(source.height, target.height - y);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column) {
            if (keyed && source.colourAt(column, row) == key)
                continue;
            const uint8_t* from =
                &source.pixels[(static_cast<size_t>(row) * source.width + column) * 3];
            uint8_t* to =
                &target.pixels[(static_cast<size_t>(y + row) * target.width + x + column) * 3];
            std::memcpy(to, from, 3);
        }
}

} // namespace

std::optional<SkinImage> SkinImage::fromBitmap(std::span<const uint8_t> bitmap) {
    const std::optional<BitmapLayout> layout = readBitmapLayout(bitmap, false, kMaxSide);
    if (!layout || layout->bits != 24) {
        return std::nullopt;
    }
    const int width = layout->width;
    const int height = layout->height;
    SkinImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up bitmap of height 4, row 0 of the picture is stored row 3.
        const int stored = layout->bottomUp ? height - 1 - y : y;
        // Stored rows are padded to four bytes, so the source advances by stride while only the
        // pixel bytes are copied.
        std::memcpy(&image.pixels[static_cast<size_t>(y) * width * 3],
                    bitmap.data() + layout->pixelStart + layout->stride * stored,
                    static_cast<size_t>(width) * 3);
    }
    return image;
}

uint32_t SkinImage::colourAt(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

uint32_t SkinImage::keyColour() const {
    return pixels.empty() ? 0 : colourAt(0, 0);
}

void drawOpaque(SkinImage& target, const SkinImage& source, int x, int y) {
    draw(target, source, x, y, false);
}

void drawKeyed(SkinImage& target, const SkinImage& source, int x, int y) {
    draw(target, source, x, y, true);
}
