/*
 * Checks the grey and blackbox stages on pictures of a few pixels whose results can be worked out
 * by hand. Two helpers run a stage with given settings and return something easy to compare: the
 * stored fixed-point weights, or a text mask of the pixels that came out black. The remaining
 * tests read single bytes, including row padding and a picture processed in place.
 */
#include "imaging/blackbox_stage.h"
#include "imaging/grey_stage.h"
#include "test_picture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Weights {
    int32_t red, green, blue;
    bool operator==(const Weights&) const = default;
};

Weights scaled(double red, double green, double blue) {
    GreyStage stage;
    stage.setWeights(red, green, blue);
    return {stage.red(), stage.green(), stage.blue()};
}

TEST(GreyStage, WeightsAreScaledToTheirSumIn16Point16) {
    const Weights neutral{19595, 38469, 7471};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(scaled(19595, 38469, 7471), neutral); // sum 65535: the weights stay
    // Multiplied by 65536 and cut off, these give 19595.26, 38469.63 and 7471.10, so the stored
    // weights add up to 65535, one short of a full 1.0.
    EXPECT_EQ(scaled(0.299, 0.587, 0.114), neutral);
    EXPECT_EQ(scaled(1, 1, 1), (Weights{21845, 21845, 21845}));
    EXPECT_EQ(scaled(2, 0, 2), (Weights{32768, 0, 32768}));
    // A negative weight is kept as long as the sum is usable: the sum is 1, so the parts become 2
    // x 65536 and -1 x 65536.
    EXPECT_EQ(scaled(2, -1, 0), (Weights{131072, -65536, 0}));
    // Back to neutral: no sum, or weights with no usable fixed-point value.
    EXPECT_EQ(scaled(0, 0, 0), neutral);
    EXPECT_EQ(scaled(1, -1, 0), neutral);
    // The sum is 1, but 1e12 x 65536 does not fit into an int32_t.
    EXPECT_EQ(scaled(1e12, -1e12 + 1, 0), neutral);
    EXPECT_EQ(scaled(inf, 1, 1), neutral);
    EXPECT_EQ(scaled(nan, 1, 1), neutral);
}

TEST(GreyStage, WritesTheWeightedLevelIntoAllThreeBytes) {
    TestPicture source(4, 1, 16); // 4 bytes of padding
    source.randomise(3);
    source.setPixel(0, 0, 10, 20, 30); // blue, green, red
    source.setPixel(1, 0, 0, 0, 255);  // pure red
    source.setPixel(2, 0, 255, 255, 255);
    source.setPixel(3, 0, 0, 0, 0);
    TestPicture out(4, 1, 16);
    GreyStage().apply(source.data(), out.data(), source.layout);
    // First pixel: 30 x 19595 + 20 x 38469 + 10 x 7471 = 1431940, and 1431940 >> 16 = 21.
    const int expected[] = {21, 76, 254, 0}; // white: 255 x 65535 >> 16
    for (int x = 0; x < 4; ++x) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(out.at(x, 0, c), expected[x]) << x << "/" << c;
        }
    }
    for (int i = 12; i < 16; ++i) {
        EXPECT_EQ(out.bytes[i], source.bytes[i]); // padding copied
    }
}

TEST(GreyStage, LevelsOutsideTheByteRangeAreLimited) {
    GreyStage stage;
    stage.setWeights(2, -1, 0);
    TestPicture picture(2, 1);
    picture.setPixel(0, 0, 0, 0, 255); // 2 x 255
    picture.setPixel(1, 0, 0, 255, 0); // -255
    stage.apply(picture.data(), picture.data(), picture.layout);
    EXPECT_EQ(picture.at(0, 0), 255);
    EXPECT_EQ(picture.at(1, 0), 0);
}

// The source is 200 everywhere while the output starts black, so a '#' proves that the stage
// copied the pixel and a '.' that it did not keep the source level.
std::string blackened(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    BlackboxStage stage;
    stage.setRectangle(left, top, right, bottom);
    const TestPicture source(5, 4, 16, 200);
    TestPicture out(5, 4, 16);
    stage.apply(source.data(), out.data(), source.layout);
    return out.blackMask();
}

TEST(BlackboxStage, BlackensTheOrderedClippedRectangleInStorageRows) {
    // Masks show the top stored row first; row 0 is the bottom line.
    EXPECT_EQ(blackened(1, 0, 2, 1), "#####\n"
                                     "#####\n"
                                     "#..##\n"
                                     "#..##\n");
    EXPECT_EQ(blackened(2, 1, 1, 0), blackened(1, 0, 2, 1)); // corners swapped
    // Ordered to columns -7..3 and rows 2..99, then clipped to 0..3 and 2..3, the two upper lines
    // of the mask.
    EXPECT_EQ(blackened(3, 2, -7, 99), "....#\n"
                                       "....#\n"
                                       "#####\n"
                                       "#####\n");
    EXPECT_EQ(blackened(4, 3, 4, 3), "####.\n"
                                     "#####\n"
                                     "#####\n"
                                     "#####\n");
    const std::string untouched = "#####\n#####\n#####\n#####\n";
    EXPECT_EQ(blackened(5, 0, 9, 3), untouched); // wholly right of the picture
    EXPECT_EQ(blackened(-9, -1, -3, -5), untouched);
    // With corners at the ends of the int32_t range, a width computed as right - left would
    // overflow.
    EXPECT_EQ(blackened(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX),
              ".....\n.....\n.....\n.....\n");
}

TEST(BlackboxStage, ClipToKeepsTheRectangleInsideThePicture) {
    BlackboxStage stage;
    EXPECT_FALSE(stage.isSet());
    stage.setRectangle(700, 600, -20, 10);
    // Both far edges are inclusive, so they end at 639 and 479, the last column and row.
    stage.clipTo(640, 480);
    EXPECT_TRUE(stage.isSet());
    EXPECT_EQ(stage.left(), 0);
    EXPECT_EQ(stage.top(), 10);
    EXPECT_EQ(stage.right(), 639);
    EXPECT_EQ(stage.bottom(), 479);
}

} // namespace
