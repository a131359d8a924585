#include "platform/stretch.h"
#include "platform/stretch_kernels.h"
#include "testkit/recording_window.h"

#include <gtest/gtest.h>

#include <cstring>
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

struct KernelCase {
    int bitmapWidth;
    int bitmapHeight;
    int clientWidth;
    int clientHeight;
    StretchArea destination;
    StretchArea source;
};

// Every size the stretch tests and the viewer draw: one to one, enlarged, reduced, mirrored,
// clipped, a zoomed region, a field shown as a frame and a cropped picture shown one to one,
// with bitmaps whose rows are padded.
const KernelCase kKernelCases[] = {
    {5, 3, 5, 3, {0, 0, 5, 3}, {0, 0, 5, 3}},
    {4, 2, 8, 4, {0, 0, 8, 4}, {0, 0, 4, 2}},
    {4, 2, 2, 2, {0, 0, 2, 2}, {0, 0, 4, 2}},
    {4, 6, 2, 2, {0, 0, 2, 2}, {1, 2, 2, 2}},
    {3, 3, 3, 3, {0, 2, 3, -3}, {0, 0, 3, 3}},
    {3, 3, 3, 3, {2, 0, -3, 3}, {0, 0, 3, 3}},
    {2, 2, 4, 4, {3, 0, -4, 4}, {0, 0, 2, 2}},
    {4, 4, 4, 4, {-2, -2, 8, 8}, {2, 2, 4, 4}},
    {2, 2, 4, 4, {0, 0, 1 << 30, 1 << 30}, {0, 0, 2, 2}},
    {720, 576, 720, 576, {0, 0, 720, 576}, {12, 6, 684, 568}},
    {720, 576, 360, 288, {0, 0, 360, 288}, {12, 6, 684, 568}},
    {720, 576, 1440, 1152, {0, 0, 1440, 1152}, {12, 6, 684, 568}},
    {720, 576, 720, 576, {0, 0, 720, 576}, {0, 0, 720, 576}},
    {720, 568, 684, 568, {0, 0, 684, 568}, {0, 0, 684, 568}},
    {171, 142, 150, 100, {0, 0, 150, 100}, {7, 20, 150, 100}},
    {720, 576, 733, 581, {0, 0, 733, 581}, {72, 58, 576, 460}},
    {720, 288, 720, 576, {0, 0, 720, 576}, {0, 0, 720, 288}},
    {720, 576, 640, 512, {639, 511, -640, -512}, {0, 0, 720, 576}},
    {90, 72, 517, 333, {0, 0, 517, 333}, {2, 1, 84, 70}},
    {720, 576, 300, 240, {299, 0, -300, 240}, {0, 0, 720, 576}},
    {720, 576, 181, 144, {0, 0, 181, 144}, {0, 0, 720, 576}},
    {720, 576, 150, 120, {0, 0, 150, 120}, {0, 0, 720, 576}},
    {171, 142, 701, 470, {-5, 3, 707, 468}, {0, 0, 171, 142}},
};

testkit::ClientPicture draw32(const TestBitmap& bitmap, const KernelCase& c, size_t byteCount,
                              const platform::StretchKernels& kernels) {
    testkit::ClientPicture picture{c.clientWidth, c.clientHeight, {}};
    picture.pixels.assign(static_cast<size_t>(c.clientWidth) * c.clientHeight * 4, 0x11);
    const platform::PixelTarget target{picture.pixels.data(), c.clientWidth, c.clientHeight,
                                       static_cast<size_t>(c.clientWidth) * 4,
                                       platform::TargetFormat::Rgb32};
    EXPECT_TRUE(platform::stretchDib(target, c.destination, c.source, bitmap.header,
                                     bitmap.bits.data(), byteCount, kernels));
    return picture;
}

TEST(Stretch, EveryKernelWritesWhatThePlainOneWrites) {
    const platform::StretchKernels& plain =
        *platform::stretchKernels(platform::StretchLevel::Plain);
    for (const KernelCase& c : kKernelCases) {
        TestBitmap bitmap(c.bitmapWidth, c.bitmapHeight);
        // Distinct bytes in every pixel, so that a shuffle picking a wrong byte shows.
        for (size_t i = 0; i < bitmap.bits.size(); ++i) {
            bitmap.bits[i] = static_cast<uint8_t>(i * 7 + i / 251);
        }
        // The whole bitmap, and one cut short inside its last row, so that the kernels' reads
        // near the end of the bytes are exercised.
        for (const size_t byteCount :
             {bitmap.bits.size(), bitmap.bits.size() - bitmap.stride / 2}) {
            const testkit::ClientPicture want = draw32(bitmap, c, byteCount, plain);
            // The 32-bit pixels are the 24-bit stretch's, made opaque.
            std::vector<uint8_t> narrow(static_cast<size_t>(c.clientWidth) * c.clientHeight * 3,
                                        0x11);
            const platform::PixelTarget target{narrow.data(), c.clientWidth, c.clientHeight,
                                               static_cast<size_t>(c.clientWidth) * 3};
            ASSERT_TRUE(platform::stretchDib(target, c.destination, c.source, bitmap.header,
                                             bitmap.bits.data(), byteCount));
            int differing = 0;
            for (size_t p = 0; p < narrow.size() / 3; ++p) {
                const uint8_t* wide = &want.pixels[p * 4];
                const bool drawn = wide[3] == 0xFF;
                differing += drawn ? std::memcmp(wide, &narrow[p * 3], 3) != 0
                                   : narrow[p * 3] != 0x11 || wide[0] != 0x11;
            }
            EXPECT_EQ(differing, 0) << c.clientWidth << "x" << c.clientHeight;
            for (const auto level : {platform::StretchLevel::Ssse3, platform::StretchLevel::Avx2}) {
                const platform::StretchKernels* kernels = platform::stretchKernels(level);
                if (kernels == nullptr) {
                    continue;
                }
                EXPECT_EQ(draw32(bitmap, c, byteCount, *kernels).pixels, want.pixels)
                    << "level " << static_cast<int>(level) << ", " << c.bitmapWidth << "x"
                    << c.bitmapHeight << " onto " << c.clientWidth << "x" << c.clientHeight << ", "
                    << byteCount << " bytes";
            }
        }
    }
}

} // namespace
