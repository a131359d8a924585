// Software drawing of text, fills, gradients and coverage masks into a caller-owned block of
// 24-bit pixels (blue, green, red bytes; colours are given as 0xRRGGBB). Drawing is clipped to
// the surface pixel by pixel. The canvas owns the fonts and masks it loads; a call with a font
// or mask that this canvas does not own draws nothing and measures nothing.
#pragma once

#include "canvas/mask_bitmap.h"
#include "canvas/pixel_font.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct TextSize {
    int width = 0;
    int height = 0;
};

struct CanvasRect {
    int left = 0;
    int top = 0;
    int right = 0;  // inclusive
    int bottom = 0; // inclusive
};

class CCanvas {
public:
    // Text flag: every character takes the font's fixed cell (see CPixelFont::cellWidth).
    static constexpr unsigned FixedPitch = 4;

    // Points the canvas at a pixel block of rows of rowLength pixels, each row's bytes rounded
    // up to rowAlignment (0 = none). With bottomUp, block row 0 is the picture's bottom row.
    // False, keeping the earlier surface, when the format is not 24 bits, a colour mask is
    // not one contiguous run of bits, the sizes are negative or the block is too small.
    bool createSurface(int width, int height, int rowLength, std::span<uint8_t> pixels,
                       int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                       bool bottomUp, int rowAlignment);
    // Points the existing surface at another pixel block; the same checks apply.
    bool retarget(int width, int height, int rowLength, std::span<uint8_t> pixels, int rowAlignment,
                  bool bottomUp);

    int width() const { return width_; }
    int height() const { return height_; }

    void setPixel(int x, int y, uint32_t colour);
    // Lays the colour over the pixel: (colour x a + old x (255 - a)) >> 8 per byte, or the
    // colour itself at a = 255.
    void blendPixel(int x, int y, uint32_t colour, int opacity);

    // Loads a font from resource data that outlives the canvas; none when it is refused.
    CPixelFont* loadFont(std::span<const uint8_t> resource);
    void setFontFactor(CPixelFont* font, float factor);
    // Widest line and (line feeds + 1) x line height.
    TextSize measureText(const CPixelFont* font, std::string_view text, unsigned flags) const;
    // Draws Windows-1252 text with its first line's top at y; a line feed starts a new line.
    void drawText(const CPixelFont* font, int x, int y, unsigned flags, uint32_t colour,
                  std::string_view text);

    // Both include the right and bottom edges.
    void fillRect(int left, int top, int right, int bottom, uint32_t colour);
    void gradientRect(const CanvasRect& rect, uint32_t topLeft, uint32_t topRight,
                      uint32_t bottomLeft, uint32_t bottomRight);

    // See CMaskBitmap::fromBitmap; none when the bitmap is refused.
    CMaskBitmap* loadMaskBitmap(std::span<const uint8_t> bitmap, bool hasFileHeader,
                                unsigned options, int low, int high);
    void drawMaskBitmap(const CMaskBitmap* mask, int x, int y, uint32_t colour);
    int maskWidth(const CMaskBitmap* mask) const;
    int maskHeight(const CMaskBitmap* mask) const;

private:
    bool ownsFont(const CPixelFont* font) const;
    bool ownsMask(const CMaskBitmap* mask) const;
    uint8_t* pixelAt(int x, int y);
    void drawGlyph(const CPixelFont& font, uint8_t code, int64_t penX, int64_t penY,
                   uint32_t colour);

    uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;
    bool bottomUp_ = false;
    std::vector<std::unique_ptr<CPixelFont>> fonts_;
    std::vector<std::unique_ptr<CMaskBitmap>> masks_;
};
