/*
 * Draws into a borrowed pixel block that createSurface or retarget must set first; until then the
 * size is 0 x 0 and every pixel is clipped. Text, masks, fills and gradients all end in setPixel
 * or blendPixel, which find their bytes through pixelAt, the one place that knows the clipping and
 * the row order. Loaded fonts and masks stay with the canvas for its lifetime, and the pointers
 * handed out are checked against its lists on each use.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <limits>

namespace {

// A non-zero mask whose set bits form one run, as 0x00FF00.
bool contiguousMask(uint32_t mask) {
    // This test must come first, since __builtin_ctz is undefined for 0.
    if (mask == 0)
        return false;
    uint32_t shifted = mask >> __builtin_ctz(mask);
    // Adding 1 to a single run clears all its bits: 0xFF & 0x100 is 0. A mask of 0x0F0F leaves
    // 0xF0F & 0xF10 = 0xF00 and is refused.
    return (shifted & (shifted + 1)) == 0;
}

uint8_t channel(uint32_t colour, int shift) {
    return static_cast<uint8_t>(colour >> shift);
}

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Bytes per row, or 0 when the sizes are unusable.
size_t rowBytes(int width, int rowLength, int rowAlignment) {
    if (width < 0 || rowLength < width || rowAlignment < 0)
        return 0;
    size_t bytes = static_cast<size_t>(rowLength) * 3;
    // 7 pixels take 21 bytes, which alignment 4 rounds up to 24.
    if (rowAlignment > 1)
        bytes = (bytes + rowAlignment - 1) / rowAlignment * rowAlignment;
    return bytes;
}

} // namespace

bool CCanvas::createSurface(int width, int height, int rowLength, std::span<uint8_t> pixels,
                            int bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                            uint32_t blueMask, bool bottomUp, int rowAlignment) {
    // The masks are checked for their form only and not kept; drawing writes blue, green, red
    // whatever they hold.
    if (bitsPerPixel != 24 || !contiguousMask(redMask) || !contiguousMask(greenMask) ||
        !contiguousMask(blueMask))
        return false;
    return retarget(width, height, rowLength, pixels, rowAlignment, bottomUp);
}

// All checks come before the first member changes, so a refused block leaves the earlier surface
// usable.
bool CCanvas::retarget(int width, int height, int rowLength, std::span<uint8_t> pixels,
                       int rowAlignment, bool bottomUp) {
    size_t stride = rowBytes(width, rowLength, rowAlignment);
    if (height < 0 || (stride == 0 && width > 0))
        return false;
    // The last row needs only its pixels, not its padding.
    if (height > 0 && width > 0) {
        size_t lastRow = static_cast<size_t>(width) * 3;
        // The size test comes before the subtraction, which would wrap around otherwise, and
        // dividing avoids an overflow of stride x height. With 10 pixels aligned to 4 and 3 rows,
        // the stride is 32 and the last row 30: 94 bytes pass because 64 / 32 = 2, while 93 give 1
        // and fail.
        if (pixels.data() == nullptr || pixels.size() < lastRow ||
            (pixels.size() - lastRow) / stride < static_cast<size_t>(height - 1))
            return false;
    }
    pixels_ = pixels.data();
    width_ = width;
    height_ = height;
    stride_ = stride;
    bottomUp_ = bottomUp;
    return true;
}

uint8_t* CCanvas::pixelAt(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return nullptr;
    // In a bottom-up block of 10 rows, picture row 0 is stored as row 9.
    int row = bottomUp_ ? height_ - y - 1 : y;
    return pixels_ + stride_ * row + static_cast<size_t>(x) * 3;
}

void CCanvas::setPixel(int x, int y, uint32_t colour) {
    if (uint8_t* p = pixelAt(x, y)) {
        p[0] = channel(colour, 0);
        p[1] = channel(colour, 8);
        p[2] = channel(colour, 16);
    }
}

void CCanvas::blendPixel(int x, int y, uint32_t colour, int opacity) {
    uint8_t* p = pixelAt(x, y);
    if (!p)
        return;
    // Full opacity bypasses the formula, whose shift by 8 divides by 256 and would turn 255 into
    // 255 x 255 >> 8 = 254.
    if (opacity >= 255) {
        setPixel(x, y, colour);
        return;
    }
    int a = std::max(opacity, 0);
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>((channel(colour, 8 * i) * a + p[i] * (255 - a)) >> 8);
}

// Compares addresses without reading through the pointer, so null or another canvas's font is
// simply not found.
bool CCanvas::ownsFont(const CPixelFont* font) const {
    return font && std::any_of(fonts_.begin(), fonts_.end(),
                               [&](const auto& owned) { return owned.get() == font; });
}

bool CCanvas::ownsMask(const CMaskBitmap* mask) const {
    return mask && std::any_of(masks_.begin(), masks_.end(),
                               [&](const auto& owned) { return owned.get() == mask; });
}

CPixelFont* CCanvas::loadFont(std::span<const uint8_t> resource) {
    std::optional<CPixelFont> font = CPixelFont::parse(resource);
    if (!font)
        return nullptr;
    // Each font has its own heap block, so pointers returned earlier stay valid when the vector
    // grows.
    fonts_.push_back(std::make_unique<CPixelFont>(*font));
    return fonts_.back().get();
}

void CCanvas::setFontFactor(CPixelFont* font, float factor) {
    if (ownsFont(font))
        font->setFactor(factor);
}

TextSize CCanvas::measureText(const CPixelFont* font, std::string_view text, unsigned flags) const {
    if (!ownsFont(font))
        return {};
    bool fixed = (flags & FixedPitch) != 0;
    int cell = font->cellWidth();
    int64_t widest = 0, line = 0, lines = 1;
    for (char c : text) {
        // char may be signed; the cast keeps codes from 0x80 up from turning negative.
        auto code = static_cast<uint8_t>(c);
        if (code == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        line += fixed ? cell : font->glyph(code).advance;
        widest = std::max(widest, line);
    }
    // Empty text is 0 wide but one line high, and a line feed at the end adds another line.
    return {clampToInt(widest), clampToInt(lines * font->lineHeight())};
}

void CCanvas::drawText(const CPixelFont* font, int x, int y, unsigned flags, uint32_t colour,
                       std::string_view text) {
    if (!ownsFont(font))
        return;
    bool fixed = (flags & FixedPitch) != 0;
    int cell = font->cellWidth();
    // The pen is 64 bits wide so that long texts can run past the range of int; drawGlyph drops
    // what lies outside before it narrows the coordinates.
    int64_t penX = x, penY = y;
    for (char c : text) {
        auto code = static_cast<uint8_t>(c);
        if (code == '\n') {
            penX = x;
            penY += font->lineHeight();
            continue;
        }
        int advance = font->glyph(code).advance;
        if (fixed) {
            // A narrow glyph is centred in its cell; a wide one starts at the cell and may
            // reach into the next.
            int step = cell;
            // With a cell of 11 and an advance of 6, the spare 5 moves the pen by 2 and leaves a
            // step of 9, so the pen still advances 11 in all.
            if (int spare = cell - advance; spare > 0) {
                penX += spare / 2;
                step -= spare / 2;
            }
            drawGlyph(*font, code, penX, penY, colour);
            penX += step;
        } else {
            drawGlyph(*font, code, penX, penY, colour);
            penX += advance;
        }
    }
}

void CCanvas::drawGlyph(const CPixelFont& font, uint8_t code, int64_t penX, int64_t penY,
                        uint32_t colour) {
    const GlyphRecord& glyph = font.glyph(code);
    // A byte holds two pixels of 4 bits, the left one in the high half, so a width of 7 takes 4
    // bytes per row.
    int bytesPerRow = (glyph.width + 1) / 2;
    int64_t top = penY + glyph.top;
    // Glyph sizes are bounded by the font, so a glyph that touches the surface has
    // coordinates that fit an int.
    if (glyph.height == 0 || penX >= width_ || top >= height_ || penX + 2 * bytesPerRow <= 0 ||
        top + glyph.height <= 0)
        return;
    const uint8_t* pixels = font.glyphPixels(code);
    for (int r = 0; r < glyph.height; ++r) {
        auto ty = static_cast<int>(top + r);
        for (int b = 0; b < bytesPerRow; ++b) {
            uint8_t pair = pixels[r * bytesPerRow + b];
            if (pair == 0)
                continue;
            for (int half = 0; half < 2; ++half) {
                int value = half == 0 ? pair >> 4 : pair & 0x0F;
                auto tx = static_cast<int>(penX + 2 * b + half);
                // Values from 9 up are drawn solid, 3 to 8 are blended at opacity 51 to 136, and 0
                // to 2 leave the pixel alone. The factor 17 stretches 0 to 15 over 0 to 255.
                if (value >= 9)
                    setPixel(tx, ty, colour);
                else if (value >= 3)
                    blendPixel(tx, ty, colour, 17 * value);
            }
        }
    }
}

void CCanvas::fillRect(int left, int top, int right, int bottom, uint32_t colour) {
    // Only the part on the surface is visited.
    int x0 = std::max(left, 0), x1 = std::min(right, width_ - 1);
    // The edges are inclusive, hence height_ - 1. A reversed rectangle or an empty surface leaves
    // the end below the start, and nothing is drawn.
    int y0 = std::max(top, 0), y1 = std::min(bottom, height_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            setPixel(x, y, colour);
}

void CCanvas::gradientRect(const CanvasRect& rect, uint32_t topLeft, uint32_t topRight,
                           uint32_t bottomLeft, uint32_t bottomRight) {
    int64_t rows = static_cast<int64_t>(rect.bottom) - rect.top + 1;
    int64_t columns = static_cast<int64_t>(rect.right) - rect.left + 1;
    // Also keeps the divisions below from dividing by zero.
    if (rows <= 0 || columns <= 0)
        return;
    // The bounds are offsets within the rectangle, not surface positions, so a partly hidden
    // rectangle shows the same colours as if it were whole. With top = -5, drawing starts at i =
    // 5.
    int64_t i0 = std::max<int64_t>(0, -static_cast<int64_t>(rect.top));
    int64_t i1 = std::min<int64_t>(rows, static_cast<int64_t>(height_) - rect.top);
    int64_t j0 = std::max<int64_t>(0, -static_cast<int64_t>(rect.left));
    int64_t j1 = std::min<int64_t>(columns, static_cast<int64_t>(width_) - rect.left);
    for (int64_t i = i0; i < i1; ++i) {
        int64_t leftValue[3], rightValue[3];
        for (int c = 0; c < 3; ++c) {
            int shift = 8 * c;
            // The weights add up to rows, and the last row stops one step short of the bottom
            // colour: 0 to 200 over 4 rows gives 0, 50, 100 and 150.
            leftValue[c] =
                (channel(topLeft, shift) * (rows - i) + channel(bottomLeft, shift) * i) / rows;
            rightValue[c] =
                (channel(topRight, shift) * (rows - i) + channel(bottomRight, shift) * i) / rows;
        }
        for (int64_t j = j0; j < j1; ++j) {
            uint32_t colour = 0;
            for (int c = 0; c < 3; ++c) {
                int64_t value = (leftValue[c] * (columns - j) + rightValue[c] * j) / columns;
                colour |= static_cast<uint32_t>(std::min<int64_t>(value, 255)) << (8 * c);
            }
            setPixel(static_cast<int>(rect.left + j), static_cast<int>(rect.top + i), colour);
        }
    }
}

CMaskBitmap* CCanvas::loadMaskBitmap(std::span<const uint8_t> bitmap, bool hasFileHeader,
                                     unsigned options, int low, int high) {
    std::optional<CMaskBitmap> mask =
        CMaskBitmap::fromBitmap(bitmap, hasFileHeader, options, low, high);
    if (!mask)
        return nullptr;
    // The mask moves into a heap block owned by the canvas, so its address holds while the list
    // grows.
    masks_.push_back(std::make_unique<CMaskBitmap>(std::move(*mask)));
    return masks_.back().get();
}

void CCanvas::drawMaskBitmap(const CMaskBitmap* mask, int x, int y, uint32_t colour) {
    if (!ownsMask(mask))
        return;
    // Pixels of opacity 0 are skipped, not blended, because blending at 0 would still darken them:
    // 200 x 255 >> 8 = 199.
    for (int i = 0; i < mask->height(); ++i)
        for (int j = 0; j < mask->width(); ++j)
            if (uint8_t opacity = mask->at(j, i))
                blendPixel(x + j, y + i, colour, opacity);
}

int CCanvas::maskWidth(const CMaskBitmap* mask) const {
    return ownsMask(mask) ? mask->width() : 0;
}

int CCanvas::maskHeight(const CMaskBitmap* mask) const {
    return ownsMask(mask) ? mask->height() : 0;
}
