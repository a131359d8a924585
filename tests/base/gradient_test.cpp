#include "base/gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t colourAt(const std::vector<uint8_t>& buffer, size_t stride, int x, int y) {
    const uint8_t* p = &buffer[y * stride + x * 3];
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

TEST(Gradient, CornersStartExactlyAndEndOneStepShort) {
    // 5 pixels: stride 15 rounded up to 16.
    std::vector<uint8_t> buffer(16 * 4, 0xEE);
    fillGradient(buffer.data(), buffer.size(), 5, 4, 5, 4, 0x000000, 0xFF0000, 0x0000FF, 0x00FF00,
                 false);
    EXPECT_EQ(colourAt(buffer, 16, 0, 0), 0x000000u);
    // Red from 0 to 255 over 5 pixels: step (255 x 65536 + 2) / 5 per pixel.
    const int64_t step = (255 * 65536 + 2) / 5;
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(colourAt(buffer, 16, n, 0), static_cast<uint32_t>((n * step) >> 16) << 16);
    }
    // Blue of the left edge goes 0 to 255 over 4 rows; the last row has 3 steps of it.
    EXPECT_EQ(colourAt(buffer, 16, 0, 3),
              static_cast<uint32_t>((3 * ((255 * 65536 + 2) / 4)) >> 16));
    EXPECT_EQ(buffer[15], 0xEE); // the padding byte stays
}

TEST(Gradient, SwapExchangesTopAndBottom) {
    std::vector<uint8_t> plain(12 * 2);
    std::vector<uint8_t> swapped(12 * 2);
    fillGradient(plain.data(), plain.size(), 4, 2, 4, 0, 0x101040, 0x603060, 0xFFF0C0, 0xD0C0FF,
                 false);
    fillGradient(swapped.data(), swapped.size(), 4, 2, 4, 0, 0xFFF0C0, 0xD0C0FF, 0x101040, 0x603060,
                 true);
    EXPECT_EQ(plain, swapped);
}

TEST(Gradient, EmptyOrTooSmallAreasWriteNothing) {
    std::vector<uint8_t> buffer(48, 0xEE);
    const std::vector<uint8_t> untouched = buffer;
    fillGradient(buffer.data(), buffer.size(), 0, 4, 4, 0, 1, 2, 3, 4, false);
    fillGradient(buffer.data(), buffer.size(), 4, 0, 4, 0, 1, 2, 3, 4, false);
    fillGradient(buffer.data(), buffer.size(), 4, 5, 4, 0, 1, 2, 3, 4, false); // 60 bytes
    EXPECT_EQ(buffer, untouched);
}

} // namespace
