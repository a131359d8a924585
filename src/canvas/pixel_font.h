// A 4-bit pixel font of type "FONTS", used in place from its resource data.
//
// Layout (little-endian 32-bit signed numbers): header of 20 bytes (header size, three values
// the renderer does not use, bits per pixel = 4), then 256 glyph records of 20 bytes (width,
// advance, height, top offset, offset of the pixels counted from the start of the glyph table),
// then the glyph pixels: rows top first, two pixels per byte, the left one in the high nibble.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct GlyphRecord {
    int32_t width = 0;
    int32_t advance = 0;
    int32_t height = 0;
    int32_t top = 0;
    int32_t pixelOffset = 0; // from the start of the glyph table
};

class CPixelFont {
public:
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kGlyphRecordSize = 20;
    static constexpr size_t kGlyphTableSize = 256 * kGlyphRecordSize;
    // Limits of a usable glyph; a record beyond them, or whose pixels lie outside the resource,
    // counts as a character without pixels and without advance.
    static constexpr int32_t kMaxGlyphSize = 1024;

    // Parses the resource; none when it is too short for its glyph table or its bits-per-pixel
    // field is not 4. The data must outlive the font.
    static std::optional<CPixelFont> parse(std::span<const uint8_t> resource);

    const GlyphRecord& glyph(uint8_t code) const { return glyphs_[code]; }
    // The pixel rows of a glyph: height rows of (width + 1) / 2 bytes, valid by construction.
    const uint8_t* glyphPixels(uint8_t code) const {
        return glyphTable_ + glyphs_[code].pixelOffset;
    }

    int largestWidth() const { return largestWidth_; }
    int largestAdvance() const { return largestAdvance_; }
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    int lineHeight() const { return top_ + bottom_; }

    float factor() const { return factor_; }
    void setFactor(float factor) { factor_ = factor; }
    // The fixed-pitch cell: largest advance x factor, rounded, in single precision.
    int cellWidth() const;

private:
    CPixelFont() = default;

    const uint8_t* glyphTable_ = nullptr;
    std::array<GlyphRecord, 256> glyphs_{};
    int largestWidth_ = 0;
    int largestAdvance_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    float factor_ = 1.0f;
};
