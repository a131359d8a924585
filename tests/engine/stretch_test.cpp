#include "platform/stretch.h"
#include "testkit/recording_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::BitmapInfoHeader;
using platform::StretchArea;

// A bottom-up bitmap whose pixel (x, row) holds blue = x, green = row, red = 0x80; rows are
// padded to 4 bytes.
struct TestBitmap {
    TestBitmap(int w, int h) : width(w), height(h) {
        stride = static_cast<size_t>(platform::dibStride(w, 24));
        bits.assign(stride * h, 0);
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &bits[row * stride + x * 3];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(row);
                p[2] = 0x80;
            }
        }
        header.width = w;
        header.height = h;
    }
    int width;
    int height;
    size_t stride;
    std::vector<uint8_t> bits;
    BitmapInfoHeader header;
};

// Draws into a fresh client picture and returns it.
testkit::ClientPicture draw(const TestBitmap& bitmap, int clientWidth, int clientHeight,
                            const StretchArea& destination, const StretchArea& source,
                            bool* result = nullptr) {
    testkit::RecordingWindow window(clientWidth, clientHeight);
    const bool drawn = window.drawingContext()->stretchBits(destination, source, bitmap.header,
                                                            bitmap.bits.data(), bitmap.bits.size());
    if (result != nullptr) {
        *result = drawn;
    }
    return window.picture();
}

uint32_t sample(int x, int row) {
    return 0x800000u | static_cast<uint32_t>(row) << 8 | static_cast<uint32_t>(x);
}

TEST(Stretch, OneToOneShowsTheBottomRowAtTheBottom) {
    const TestBitmap bitmap(5, 3);
    const auto picture = draw(bitmap, 5, 3, {0, 0, 5, 3}, {0, 0, 5, 3});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(picture.colourAt(x, y), sample(x, 2 - y)) << x << "," << y;
        }
    }
}

TEST(Stretch, EnlargingRepeatsAndReducingDropsSamples) {
    const TestBitmap bitmap(4, 2);
    // Twice as wide and high: every sample covers 2 x 2 pixels.
    const auto big = draw(bitmap, 8, 4, {0, 0, 8, 4}, {0, 0, 4, 2});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(big.colourAt(x, y), sample(x / 2, 1 - y / 2));
        }
    }
    // Half as wide: every second column, nothing blended.
    const auto small = draw(bitmap, 2, 2, {0, 0, 2, 2}, {0, 0, 4, 2});
    EXPECT_EQ(small.colourAt(0, 0), sample(0, 1));
    EXPECT_EQ(small.colourAt(1, 0), sample(2, 1));
}

TEST(Stretch, SourceYCountsFromTheBottomRow) {
    const TestBitmap bitmap(4, 6);
    // Rows 2 and 3 from the bottom, columns 1 and 2.
    const auto picture = draw(bitmap, 2, 2, {0, 0, 2, 2}, {1, 2, 2, 2});
    EXPECT_EQ(picture.colourAt(0, 0), sample(1, 3));
    EXPECT_EQ(picture.colourAt(1, 1), sample(2, 2));
}

TEST(Stretch, NegativeDestinationMirrors) {
    const TestBitmap bitmap(3, 3);
    // Flipped vertically: the first stored row at the top.
    const auto flipped = draw(bitmap, 3, 3, {0, 2, 3, -3}, {0, 0, 3, 3});
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(flipped.colourAt(0, y), sample(0, y));
    }
    const auto mirrored = draw(bitmap, 3, 3, {2, 0, -3, 3}, {0, 0, 3, 3});
    EXPECT_EQ(mirrored.colourAt(0, 0), sample(2, 2));
    EXPECT_EQ(mirrored.colourAt(2, 0), sample(0, 2));
    // Mirrored and enlarged: each sample covers 2 x 2 pixels.
    const TestBitmap small(2, 2);
    const auto both = draw(small, 4, 4, {3, 0, -4, 4}, {0, 0, 2, 2});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(both.colourAt(x, y), sample(1 - x / 2, 1 - y / 2)) << x << "," << y;
        }
    }
}

TEST(Stretch, ClipsToTheTargetAndTheBitmap) {
    const TestBitmap bitmap(4, 4);
    // Partly outside the client area, and a source reaching beyond the bitmap: only the
    // source pixel (3, 3) lies inside both, doubled onto client pixels (0..1, 2..3).
    const auto picture = draw(bitmap, 4, 4, {-2, -2, 8, 8}, {2, 2, 4, 4});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(picture.colourAt(x, y), x < 2 && y >= 2 ? sample(3, 3) : 0u) << x << y;
        }
    }
    // A source beyond byteCount is not read.
    testkit::RecordingWindow window(4, 4);
    EXPECT_TRUE(window.drawingContext()->stretchBits({0, 0, 4, 4}, {0, 0, 4, 4}, bitmap.header,
                                                     bitmap.bits.data(), bitmap.stride * 2));
    const auto cut = window.picture();
    EXPECT_EQ(cut.colourAt(0, 0), 0u);           // row 3: beyond the bytes
    EXPECT_EQ(cut.colourAt(0, 3), sample(0, 0)); // row 0
}

TEST(Stretch, RefusesUnusableInput) {
    TestBitmap bitmap(4, 4);
    bool drawn = true;
    draw(bitmap, 4, 4, {0, 0, 4, 4}, {0, 0, 0, 4}, &drawn);
    EXPECT_FALSE(drawn);
    draw(bitmap, 4, 4, {0, 0, 0, 4}, {0, 0, 4, 4}, &drawn);
    EXPECT_FALSE(drawn);
    bitmap.header.bitCount = 32;
    draw(bitmap, 4, 4, {0, 0, 4, 4}, {0, 0, 4, 4}, &drawn);
    EXPECT_FALSE(drawn);
    bitmap.header.bitCount = 24;
    bitmap.header.compression = 1;
    draw(bitmap, 4, 4, {0, 0, 4, 4}, {0, 0, 4, 4}, &drawn);
    EXPECT_FALSE(drawn);
}

TEST(Stretch, HugeDestinationsVisitOnlyVisiblePixels) {
    const TestBitmap bitmap(2, 2);
    const auto picture = draw(bitmap, 4, 4, {0, 0, 1 << 30, 1 << 30}, {0, 0, 2, 2});
    EXPECT_EQ(picture.colourAt(3, 3), sample(0, 1));
}

} // namespace
