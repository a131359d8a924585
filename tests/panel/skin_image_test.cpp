/*
 * Builds small bitmaps byte by byte and checks how SkinImage reads them, which ones it refuses and
 * how images are copied onto each other. The helpers write low bytes first, so a colour 0xRRGGBB
 * is stored as blue, green, red, both in the bitmap data and in the pixels of an image made
 * directly. The drawing cases then compare single pixels through colourAt, including parts that
 * fall outside the target.
 */
#include "panel/skin_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Low byte first: put(out, 0x010203, 3) appends 03 02 01.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit bitmap without file header; rows as stored (bottom row first when height > 0).
std::vector<uint8_t> bitmap24(int width, int height, const std::vector<uint32_t>& storedPixels,
                              int bits = 24, uint32_t coloursUsed = 0) {
    std::vector<uint8_t> out;
    put(out, 40, 4);
    // A negative height goes through the cast as its two's complement pattern, which is how a
    // bitmap header marks rows stored from the top.
    put(out, static_cast<uint32_t>(width), 4);
    put(out, static_cast<uint32_t>(height), 4);
    put(out, 1, 2);
    put(out, static_cast<uint32_t>(bits), 2);
    for (uint32_t value : {0u, 0u, 0u, 0u, coloursUsed, 0u})
        put(out, value, 4);
    // Four bytes for each table entry. The filler 0xEE occurs in no test pixel, so a reader that
    // took the table for pixels would show it.
    out.resize(out.size() + coloursUsed * 4, 0xEE);
    int rows = height < 0 ? -height : height;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x)
            put(out, storedPixels[static_cast<size_t>(y) * width + x], 3);
        // Rows are padded to a multiple of 4: three pixels take 9 bytes and are filled up to 12.
        // Rounding the whole vector works because header and table are multiples of 4 themselves.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

// Unlike the bitmap data, an image's own rows follow each other without padding.
SkinImage filled(int width, int height, uint32_t colour) {
    SkinImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        put(image.pixels, colour, 3);
    return image;
}

// The same six pixels are read both ways. With height 2 the second stored row becomes the top one;
// with -2 the first does.
TEST(SkinImage, ReadsBottomUpAndTopDownRowsAndSkipsAColourTable) {
    const std::vector<uint32_t> stored = {0x010203, 0x040506, 0x070809,
                                          0x0A0B0C, 0x0D0E0F, 0x101112};
    auto bottomUp = SkinImage::fromBitmap(bitmap24(3, 2, stored));
    ASSERT_TRUE(bottomUp);
    EXPECT_EQ(bottomUp->width, 3);
    EXPECT_EQ(bottomUp->height, 2);
    EXPECT_EQ(bottomUp->colourAt(0, 0), 0x0A0B0Cu);
    EXPECT_EQ(bottomUp->colourAt(2, 1), 0x070809u);
    EXPECT_EQ(bottomUp->keyColour(), 0x0A0B0Cu);
    auto topDown = SkinImage::fromBitmap(bitmap24(3, -2, stored, 24, 2));
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->colourAt(0, 0), 0x010203u);
    EXPECT_EQ(topDown->colourAt(2, 1), 0x101112u);
}

TEST(SkinImage, RefusesOtherKindsAndShortData) {
    std::vector<uint8_t> good = bitmap24(3, 2, std::vector<uint32_t>(6, 0));
    // The byte cut off is only padding of the last row, yet the data counts as too short.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> eightBit = bitmap24(3, 2, std::vector<uint32_t>(6, 0), 8);
    std::vector<uint8_t> hugeTable = bitmap24(3, 2, std::vector<uint32_t>(6, 0), 24, 0);
    // Bytes 32 to 35 hold the number of table colours. These two make it 0x3F0000FF, a table of
    // more than four billion bytes that the data cannot contain.
    hugeTable[32] = 0xFF;
    hugeTable[35] = 0x3F;
    std::vector<uint8_t> zeroWidth = bitmap24(0, 2, {});
    for (const auto& bytes : {truncated, eightBit, hugeTable, zeroWidth})
        EXPECT_FALSE(SkinImage::fromBitmap(bytes));
    // One byte less than the 40 byte header.
    EXPECT_FALSE(SkinImage::fromBitmap(std::span<const uint8_t>(good.data(), 39)));
    EXPECT_TRUE(SkinImage::fromBitmap(good));
}

TEST(SkinImage, KeyedCopyLeavesTheKeyColourOutEverywhereAndClips) {
    // Key at the top-left; the same colour inside the image vanishes too.
    SkinImage source{3, 2, {}};
    for (uint32_t colour : {0x008000u, 0x112233u, 0x008000u, 0x445566u, 0x008001u, 0x778899u})
        put(source.pixels, colour, 3);
    SkinImage target = filled(4, 3, 0xFFFFFF);
    drawKeyed(target, source, 1, 1);
    const uint32_t expected[3][4] = {{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                                     {0xFFFFFF, 0xFFFFFF, 0x112233, 0xFFFFFF},
                                     {0xFFFFFF, 0x445566, 0x008001, 0x778899}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.colourAt(x, y), expected[y][x]) << x << ", " << y;

    // At (-1, -1) the source pixel (1, 1) lands on (0, 0). Its colour 0x008001 differs from the
    // key by one and is still drawn, so the key must match exactly.
    SkinImage clipped = filled(2, 2, 0xFFFFFF);
    drawKeyed(clipped, source, -1, -1);
    EXPECT_EQ(clipped.colourAt(0, 0), 0x008001u);
    EXPECT_EQ(clipped.colourAt(1, 0), 0x778899u);
    EXPECT_EQ(clipped.colourAt(0, 1), 0xFFFFFFu);
    // The opaque copy takes the key colour along like any other: source pixel (0, 0) arrives as
    // 0x008000.
    drawOpaque(clipped, source, 1, 1);
    EXPECT_EQ(clipped.colourAt(1, 1), 0x008000u);
    drawOpaque(clipped, source, 5, -7); // wholly outside: nothing happens
    EXPECT_EQ(clipped.colourAt(1, 1), 0x008000u);
}

} // namespace
