#include "canvas/pixel_font.h"

#include "base/bytes.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t readField(const uint8_t* at) {
    return static_cast<int32_t>(readLe32(at));
}

// Whether the record describes pixels that lie wholly inside the glyph area of the resource
// (which starts at the glyph table and has tableBytes bytes).
bool glyphUsable(const GlyphRecord& g, size_t tableBytes) {
    constexpr int32_t limit = CPixelFont::kMaxGlyphSize;
    if (g.width < 0 || g.width > limit || g.height < 0 || g.height > limit || g.advance < 0 ||
        g.advance > limit || g.top < -limit || g.top > limit)
        return false;
    if (g.height == 0)
        return true;
    if (g.pixelOffset < 0)
        return false;
    uint64_t bytes = static_cast<uint64_t>((g.width + 1) / 2) * static_cast<uint64_t>(g.height);
    return static_cast<uint64_t>(g.pixelOffset) + bytes <= tableBytes;
}

} // namespace

std::optional<CPixelFont> CPixelFont::parse(std::span<const uint8_t> resource) {
    if (resource.size() < kHeaderSize + kGlyphTableSize || readField(resource.data() + 16) != 4)
        return std::nullopt;
    CPixelFont font;
    font.glyphTable_ = resource.data() + kHeaderSize;
    size_t tableBytes = resource.size() - kHeaderSize;
    font.top_ = INT32_MAX;
    font.bottom_ = INT32_MIN;
    for (size_t code = 0; code < 256; ++code) {
        const uint8_t* record = font.glyphTable_ + code * kGlyphRecordSize;
        GlyphRecord g{readField(record), readField(record + 4), readField(record + 8),
                      readField(record + 12), readField(record + 16)};
        if (!glyphUsable(g, tableBytes))
            g = GlyphRecord{};
        font.glyphs_[code] = g;
        font.largestWidth_ = std::max(font.largestWidth_, g.width);
        font.largestAdvance_ = std::max(font.largestAdvance_, g.advance);
        font.top_ = std::min(font.top_, g.top);
        font.bottom_ = std::max(font.bottom_, g.top + g.height);
    }
    return font;
}

int CPixelFont::cellWidth() const {
    float cell = std::floor(static_cast<float>(largestAdvance_) * factor_ + 0.5f);
    // A factor that is negative, not a number or absurdly large gives no usable cell.
    if (!(cell >= 0.0f))
        return 0;
    return static_cast<int>(std::min(cell, 1.0e6f));
}
