#include "panel/skin_image.h"

#include "base/bytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kInfoHeaderMinSize = 40;
// Largest side accepted; far above any bitmap the panel ships.
constexpr int32_t kMaxSide = 1 << 14;

void draw(SkinImage& target, const SkinImage& source, int x, int y, bool keyed) {
    uint32_t key = source.keyColour();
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
    if (bitmap.size() < kInfoHeaderMinSize)
        return std::nullopt;
    const uint8_t* info = bitmap.data();
    uint32_t infoSize = readLe32(info);
    auto width = static_cast<int32_t>(readLe32(info + 4));
    auto storedHeight = static_cast<int32_t>(readLe32(info + 8));
    if (infoSize < kInfoHeaderMinSize || infoSize > bitmap.size() || readLe16(info + 14) != 24 ||
        readLe32(info + 16) != 0 || width <= 0 || width > kMaxSide || storedHeight == 0 ||
        storedHeight < -kMaxSide || storedHeight > kMaxSide)
        return std::nullopt;
    int height = storedHeight > 0 ? storedHeight : -storedHeight;
    // A colour table may stand between the header and the rows even at 24 bits.
    size_t pixelStart = infoSize + size_t{readLe32(info + 32)} * 4;
    size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (pixelStart > bitmap.size() || stride * height > bitmap.size() - pixelStart)
        return std::nullopt;
    SkinImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        int stored = storedHeight > 0 ? height - 1 - y : y;
        std::memcpy(&image.pixels[static_cast<size_t>(y) * width * 3],
                    bitmap.data() + pixelStart + stride * stored, static_cast<size_t>(width) * 3);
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
