// Where the parts of a device-independent bitmap lie: its information header (40 bytes or
// more, after a 14-byte file header when the bitmap has one), the colour table and the rows.
// The bitmaps come from resources or files and are not trusted: every part is checked to lie
// inside the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct BitmapLayout {
    int32_t width = 0;
    int32_t height = 0;    // rows, counted positive
    bool bottomUp = false; // the first stored row is the bottom one
    unsigned bits = 0;     // 1, 4, 8 or 24 per pixel
    size_t tableStart = 0; // the colour table, 4 bytes an entry
    size_t tableEntries = 0;
    size_t pixelStart = 0; // the first stored row
    size_t stride = 0;     // bytes from row to row
};

// The layout of an uncompressed bitmap of 1, 4, 8 or 24 bits with neither side above maxSide;
// none when it is anything else or a part lies outside the bytes. The colour table holds the
// entries the header announces, or 2^bits below 24 bits when it announces none.
std::optional<BitmapLayout> readBitmapLayout(std::span<const uint8_t> bitmap, bool hasFileHeader,
                                             int32_t maxSide);
