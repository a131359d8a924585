/*
 * Pins down the 256-entry table that a tone stage derives from brightness, contrast and gamma, and
 * then the way apply() uses it. The expected entries follow one calculation: a level i becomes x =
 * i / 255, brightness and contrast shift and stretch x around 0.5, the power 1 / (1 + gamma) bends
 * it, and the result times 255.999 is truncated. Extreme and invalid values must still end within
 * 0..255.
 */
#include "imaging/tone_stage.h"
#include "test_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

ToneStage tone(double brightness, double contrast, double gamma) {
    ToneStage stage;
    stage.setValues(brightness, contrast, gamma);
    return stage;
}

TEST(ToneStage, NeutralValuesGiveTheIdentityAndAreInactive) {
    const ToneStage stage;
    EXPECT_FALSE(stage.isActive());
    const ToneStage::Table table = stage.table();
    for (int i = 0; i < 256; ++i) {
        // For x = i / 255 the factor 255.999 gives slightly more than i but less than i + 1, so
        // truncation returns i: level 200 gives 200.78.
        EXPECT_EQ(table[i], i);
    }
    EXPECT_TRUE(tone(0.0, 0.0, 0.5).isActive());
}

TEST(ToneStage, ExtremeValuesSaturateWithoutWrapping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double brightness, contrast, gamma;
        int below255; // every entry 0..254
        int at255;
    };
    // C++ leaves the conversion of a NaN or an out-of-range double to an integer undefined, so the
    // limits must act before the conversion. A below255 of -1 skips the check of the lower
    // entries.
    const Case cases[] = {
        {1.0, 0.0, 0.0, 255, 255},       // x = 1 + i / 255
        {0.0, -1.0, 0.0, 127, 127},      // x = 0.5: 127.9995 truncated
        {0.0, 0.0, -1.0, 0, 0},          // no finite exponent: black
        {1.0, 2.0, -1.0, 0, 0},          // black even for levels above 1
        {0.0, 0.0, -1.0 + 1e-9, 0, 255}, // huge exponent: 0 below x = 1
        {1e300, 0.0, 0.0, 255, 255},
        {-1e300, 0.0, 0.0, 0, 0},
        {0.0, 1e300, -1.0 + 1e-12, -1, 255}, // mixed; only the top checked
        {nan, 0.0, 0.0, 0, 0},
        {0.0, 0.0, nan, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast << " " << c.gamma);
        const ToneStage::Table table = tone(c.brightness, c.contrast, c.gamma).table();
        if (c.below255 >= 0) {
            for (int i = 0; i < 255; ++i) {
                ASSERT_EQ(table[i], c.below255) << i;
            }
        }
        EXPECT_EQ(table[255], c.at255);
    }
}

TEST(ToneStage, HandComputedEntries) {
    struct Case {
        double brightness, contrast, gamma;
        int input, output;
    };
    const Case cases[] = {
        {0.1, 0.0, 0.0, 0, 25},     // 0.1 x 255.999
        {0.0, 0.0, 1.0, 64, 128},   // sqrt(64 / 255) x 255.999 = 128.25
        {0.0, 1.0, 0.0, 128, 129},  // (128 / 255 - 0.5) x 2 + 0.5 = 0.50392
        {0.0, 1.0, 0.0, 64, 0},     // x = 0.00196: 0.502 truncated
        {0.0, 1.0, 0.0, 63, 0},     // x < 0
        {0.0, 0.0, -2.0, 0, 0},     // x = 0 stays black even with a negative exponent
        {0.0, 0.0, -2.0, 128, 255}, // x < 1 to a negative power exceeds 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tone(c.brightness, c.contrast, c.gamma).table()[c.input], c.output)
            << c.brightness << " " << c.contrast << " " << c.gamma << " @" << c.input;
    }
}

TEST(ToneStage, ApplyMapsEveryByteIncludingRowPadding) {
    TestPicture source(3, 4, 12); // 3 bytes of padding per row
    // Multiplying by 7 gives 48 different bytes after the wrap at 256, so a byte mapped from the
    // wrong position is noticed.
    for (size_t i = 0; i < source.bytes.size(); ++i) {
        source.bytes[i] = static_cast<uint8_t>(i * 7);
    }
    TestPicture destination(3, 4, 12, 0xAA);
    const ToneStage stage = tone(0.0, 0.0, 1.0);
    stage.apply(source.data(), destination.data(), source.layout);
    // Padding goes through the table like pixel bytes, whereas the grey stage copies it unchanged.
    const ToneStage::Table table = stage.table();
    for (size_t i = 0; i < source.bytes.size(); ++i) {
        ASSERT_EQ(destination.bytes[i], table[source.bytes[i]]) << i;
    }
}

TEST(ToneStage, ApplyWritesNothingWithoutBuffersOrPixels) {
    TestPicture picture(2, 2, 0, 9);
    // Full brightness maps each level to 255, so a single byte written by mistake would stand out
    // against the 9s.
    const ToneStage stage = tone(1.0, 0.0, 0.0);
    stage.apply(nullptr, picture.data(), picture.layout);
    stage.apply(picture.data(), picture.data(), PixelLayout{0, 2, 6});
    stage.apply(picture.data(), picture.data(), PixelLayout{2, 2, 5}); // rows shorter than pixels
    EXPECT_EQ(picture.bytes, std::vector<uint8_t>(12, 9));
    stage.apply(picture.data(), nullptr, picture.layout); // must not crash
}

} // namespace
