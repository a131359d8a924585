// Builds "FONTS" resources by hand, glyph by glyph, for tests of the pixel font renderer.
#pragma once

#include <cstdint>
#include <vector>

// One glyph for makeFont(). The code selects one of 256 table records and must lie in 0 ... 255.
// Each row needs at least width values, and the number of rows becomes the glyph's height.
struct FixtureGlyph {
    int code;
    int width;
    int advance;
    int top;
    std::vector<std::vector<uint8_t>> rows; // coverage values 0 ... 15, left to right
};

inline void putLe32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

inline std::vector<uint8_t> makeFont(const std::vector<FixtureGlyph>& glyphs,
                                     int32_t bitsPerPixel = 4) {
    // A 20-byte header and 256 records of 20 bytes; codes without a glyph keep a record of zeros.
    std::vector<uint8_t> out(20 + 256 * 20, 0);
    putLe32(out, 0, 20);
    putLe32(out, 16, bitsPerPixel);
    for (const FixtureGlyph& glyph : glyphs) {
        size_t record = 20 + 20 * static_cast<size_t>(glyph.code);
        putLe32(out, record, glyph.width);
        putLe32(out, record + 4, glyph.advance);
        putLe32(out, record + 8, static_cast<int32_t>(glyph.rows.size()));
        putLe32(out, record + 12, glyph.top);
        // Offsets count from the glyph table at byte 20, so the first glyph's pixels are at 5140 -
        // 20 = 5120.
        putLe32(out, record + 16, static_cast<int32_t>(out.size() - 20));
        for (const auto& row : glyph.rows)
            for (int x = 0; x < glyph.width; x += 2) {
                uint8_t left = row[x];
                // An odd width leaves the low half of the last byte at 0.
                uint8_t right = x + 1 < glyph.width ? row[x + 1] : 0;
                out.push_back(static_cast<uint8_t>(left << 4 | right));
            }
    }
    return out;
}
