/*
 * Runs FilterStage on small pictures whose filtered levels can be worked out by hand. A stage is
 * set up with select, which settles the kind, kernel and strength, and apply then writes from a
 * source into a separate destination of the same layout. The expected values differ between inner,
 * edge and corner pixels because neighbours outside the picture are left out of the sum.
 */
#include "imaging/filter_stage.h"
#include "test_picture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

FilterStage filter(int kind, double strength) {
    FilterStage stage;
    stage.select(kind, strength);
    return stage;
}

// The destination starts out as 0xAA, so bytes that apply fails to write stand out in the
// comparison.
TestPicture filtered(const FilterStage& stage, const TestPicture& source) {
    TestPicture destination(source.layout.width, source.layout.height, source.layout.bytesPerRow,
                            0xAA);
    stage.apply(source.data(), destination.data(), source.layout);
    return destination;
}

// Strength is limited to 0 to 1, and NaN becomes 0. A stage is active only with a real filter and
// a strength above 0; a kind outside 0 to 5 falls back to no filter with strength 0 and a kernel
// that keeps just the centre pixel.
TEST(FilterStage, SelectTakesTheKindsKernelAndLimitsTheStrength) {
    EXPECT_FALSE(FilterStage().isActive());
    EXPECT_EQ(FilterStage().kind(), FilterStage::NoFilter);
    EXPECT_TRUE(FilterStage().normalise());
    EXPECT_FALSE(filter(FilterStage::NoFilter, 0.0).normalise()); // as in the table of kinds

    const FilterStage blur = filter(FilterStage::Blur, 7.0);
    EXPECT_TRUE(blur.isActive());
    EXPECT_EQ(blur.strength(), 1.0);
    EXPECT_TRUE(blur.normalise());
    EXPECT_EQ(blur.kernel(), (FilterStage::Kernel{1, 1, 1, 1, 1, 1, 1, 1, 1}));

    EXPECT_EQ(filter(FilterStage::Edges, -0.5).strength(), 0.0);
    EXPECT_EQ(filter(FilterStage::Edges, std::numeric_limits<double>::quiet_NaN()).strength(), 0.0);
    EXPECT_FALSE(filter(FilterStage::NoFilter, 1.0).isActive());
    EXPECT_FALSE(filter(FilterStage::Edges, 0.0).isActive());

    for (int bad : {-1, 6, 1000}) {
        const FilterStage stage = filter(bad, 0.8);
        EXPECT_EQ(stage.kind(), FilterStage::NoFilter);
        EXPECT_EQ(stage.strength(), 0.0);
        EXPECT_EQ(stage.kernel(), (FilterStage::Kernel{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    }
}

// An inactive stage must still fill the destination. The full byte comparison includes the 3
// padding bytes that follow the 21 pixel bytes of each row.
TEST(FilterStage, StrengthZeroOrNoFilterLeavesThePictureUnchanged) {
    TestPicture source(7, 5, 24); // 3 bytes of row padding
    source.randomise(1);
    for (int kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(filtered(filter(kind, 0.0), source).bytes, source.bytes);
    }
    EXPECT_EQ(filtered(filter(FilterStage::NoFilter, 1.0), source).bytes, source.bytes);
}

// On a uniform picture the result is the level times the sum of the kernel entries in use. For
// Highpass2 an edge pixel has 5 neighbours, 9 - 5 = 4, and a corner has 3, 9 - 3 = 6, so level 40
// gives 160 and 240.
TEST(FilterStage, UniformPicturesAtFullStrength) {
    // Each case: kind, level, then the expected inner, edge and corner levels.
    struct Case {
        int kind, level, inner, edge, corner;
    };
    // 7282 is 65536 / 9 rounded up. With 7281 the white picture would come out as 254, because the
    // shift drops the fraction.
    const Case cases[] = {
        {FilterStage::Blur, 255, 255, 255, 255}, // 9 x 255 x 7282 >> 16 = 255
        {FilterStage::Blur, 100, 100, 100, 100},
        {FilterStage::Highpass2, 40, 40, 160, 240}, // edge 4v, corner 6v
        {FilterStage::Highpass2, 50, 50, 200, 255}, // corner limited to 255
        {FilterStage::Highpass1, 40, 40, 80, 120},  // 5 - 3 and 5 - 2 at the border
        {FilterStage::Edges, 200, 0, 0, 0},         // black, borders included
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
        const TestPicture out =
            filtered(filter(c.kind, 1.0), TestPicture(6, 5, 0, static_cast<uint8_t>(c.level)));
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(out.at(2, 2, channel), c.inner);
            EXPECT_EQ(out.at(0, 2, channel), c.edge);
            EXPECT_EQ(out.at(5, 3, channel), c.edge);
            EXPECT_EQ(out.at(3, 0, channel), c.edge);
            EXPECT_EQ(out.at(3, 4, channel), c.edge);
        }
        EXPECT_EQ(out.at(0, 0), c.corner);
        EXPECT_EQ(out.at(5, 4, 2), c.corner);
    }
}

// Dividing border sums by 9 would darken the border. A corner uses 4 kernel entries and an edge 6,
// so the single bright pixel weighs more there; 90 / 4 = 22.5 is cut to 22.
TEST(FilterStage, BlurDividesBorderPixelsByTheKernelEntriesUsed) {
    TestPicture source(3, 3);
    source.setPixel(1, 1, 90, 180, 0);
    const TestPicture out = filtered(filter(FilterStage::Blur, 1.0), source);
    EXPECT_EQ(out.at(1, 1, 0), 10); // inner: 90 x 7282 >> 16
    EXPECT_EQ(out.at(1, 1, 1), 20);
    EXPECT_EQ(out.at(0, 0, 0), 22); // corner: 90 / 4
    EXPECT_EQ(out.at(1, 0, 0), 15); // edge: 90 / 6
    EXPECT_EQ(out.at(2, 1, 1), 30); // 180 / 6
    EXPECT_EQ(out.at(2, 2, 2), 0);
}

TEST(FilterStage, KernelColumnsRunLeftToRight) {
    // On a ramp of 10 x column, kind 4 (-1 0 1 / -1 1 1 / -1 0 1) gives 10 x + 60 inside; a
    // mirrored kernel would give 10 x - 60.
    TestPicture source(6, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            source.setPixel(x, y, static_cast<uint8_t>(10 * x), 0, 0);
        }
    }
    const TestPicture out = filtered(filter(FilterStage::Emboss, 1.0), source);
    // The columns beside x = 2 hold 10 and 30, so three rows give 3 x (30 - 10) = 60, and the
    // centre adds 20. Only the middle row away from the sides has its full set of neighbours.
    EXPECT_EQ(out.at(2, 1), 80);
    EXPECT_EQ(out.at(4, 1), 100);
}

TEST(FilterStage, StrengthBlendsFilteredAndOriginalLevels) {
    const TestPicture out = filtered(filter(FilterStage::Highpass2, 0.5), TestPicture(4, 4, 0, 40));
    EXPECT_EQ(out.at(0, 0), 140); // (240 + 40) / 2
    EXPECT_EQ(out.at(1, 0), 100); // (160 + 40) / 2
    EXPECT_EQ(out.at(1, 1), 40);
}

// Pictures one or two pixels wide have no inner pixels, and a pixel can be on two opposite borders
// at once. In the 2 x 3 picture the left middle pixel has 5 neighbours, so (9 - 5) x 20 = 80.
TEST(FilterStage, TinyPicturesUseOnlyNeighboursInside) {
    // Highpass 2 on a uniform level of 20: the centre counts 9, each neighbour inside -1.
    struct Case {
        int32_t width, height, x, y, expected;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 180}, {1, 3, 0, 1, 140}, {1, 3, 0, 0, 160}, {3, 1, 1, 0, 140},
        {2, 1, 1, 0, 160}, {2, 2, 1, 1, 120}, {2, 3, 0, 1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const TestPicture out =
            filtered(filter(FilterStage::Highpass2, 1.0), TestPicture(c.width, c.height, 0, 20));
        EXPECT_EQ(out.at(c.x, c.y), c.expected);
    }
}

// The filter works on the 12 pixel bytes of a row, and the padding behind them must arrive
// unfiltered.
TEST(FilterStage, RowPaddingIsCopiedAndMissingBuffersWriteNothing) {
    TestPicture source(4, 3, 16); // 4 bytes of padding per row
    source.randomise(2);
    const TestPicture out = filtered(filter(FilterStage::Edges, 1.0), source);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t i = 12; i < 16; ++i) {
            EXPECT_EQ(out.bytes[y * 16 + i], source.bytes[y * 16 + i]);
        }
    }

    TestPicture untouched(4, 3, 0, 5);
    const FilterStage stage = filter(FilterStage::Edges, 1.0);
    // A null source or a height of 0 must return without touching the destination, so the 36 bytes
    // of the 4 x 3 picture keep their level of 5.
    stage.apply(nullptr, untouched.data(), untouched.layout);
    stage.apply(source.data(), untouched.data(), PixelLayout{4, 0, 12});
    EXPECT_EQ(untouched.bytes, std::vector<uint8_t>(36, 5));
}

} // namespace
