// The forward analysis against a direct implementation of the described synthesis: the
// synthesis itself on the described impulses, one-dimensional and whole-plane inversion,
// and the band layout of both field sizes.
#include "encoder/reference_decoder.h"

#include "testkit/field_codec_encoder_analysis.h"
#include "testkit/field_codec_encoder_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using namespace testkit::field_codec;

TEST(Synthesis, GivesTheDescribedImpulseResponses) {
    std::vector<int16_t> low(16, 0);
    low[0] = 1000; // low part: even positions
    reference::synthesise(low.data(), 16, 1);
    // The fifth value must be 0: it shows that the response ends after four samples.
    EXPECT_EQ(std::vector<int16_t>(low.begin(), low.begin() + 5),
              (std::vector<int16_t>{1115, 591, -58, -92, 0}));

    std::vector<int16_t> high(16, 0);
    high[8] = 1000; // high part starts after the eight low samples
    reference::synthesise(high.data(), 16, 1);
    // The first six values are the whole response, and the 0 behind them shows where it ends.
    EXPECT_EQ(std::vector<int16_t>(high.begin(), high.begin() + 7),
              (std::vector<int16_t>{-1068, 1049, -500, -103, 33, 53, 0}));

    std::vector<int16_t> flat(15, 0);
    // Length 15 has eight low and seven high samples. With the high part at zero, a constant must
    // come back unchanged, also at the odd end.
    std::fill(flat.begin(), flat.begin() + 8, 1000);
    reference::synthesise(flat.data(), 15, 1);
    EXPECT_EQ(flat, std::vector<int16_t>(15, 1000));
}

TEST(Analysis, IsInvertedByTheSynthesisForEveryLength) {
    std::mt19937 random(7);
    // -4096 to 4064 is -128 to 127 in steps of 1/32. The fixed seed gives the same samples on
    // every run.
    std::uniform_int_distribution<int> sample(-4096, 4064);
    // Covers even and odd lengths, the shortest line of two samples, and lengths that occur while
    // a field is split, such as 243, 122, 61, 45 and 23.
    for (const int n : {2, 3, 4, 5, 8, 9, 16, 23, 45, 61, 122, 243, 288, 360, 720}) {
        SCOPED_TRACE(n);
        std::vector<double> x(static_cast<size_t>(n));
        for (double& v : x) {
            v = sample(random);
        }
        std::vector<double> coefficients = x;
        // analyse works in place and leaves the low part first and the high part behind it, the
        // order that the synthesis reads.
        analyse(coefficients.data(), n, 1);
        std::vector<int16_t> y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The analysis is exact to double precision but the synthesis takes integers. This
            // rounding and the synthesis's own are why the check below allows a difference of 2.
            y[i] = static_cast<int16_t>(std::lround(coefficients[i]));
        }
        reference::synthesise(y.data(), n, 1);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(y[i], x[i], 2.0) << i;
        }
    }
}

TEST(BandLayout, MatchesTheDescribedSizes) {
    const auto luma625 = planeBands(720, 288);
    EXPECT_EQ(luma625[0].x, 360);
    EXPECT_EQ(luma625[0].width, 360);
    EXPECT_EQ(luma625[0].height, 288);
    // Band 0 comes from the first, horizontal split. Each later level adds three bands, starting
    // at 1 + 3 * level for level 0 to 3, and band 13 is the remaining low part.
    const int expectedSizes[][4] = {// band, x, width, height
                                    {1, 180, 180, 144}, {2, 180, 180, 144}, {3, 0, 180, 144},
                                    {4, 90, 90, 72},    {7, 45, 45, 36},    {10, 23, 22, 18},
                                    {11, 23, 22, 18},   {12, 0, 23, 18},    {13, 0, 23, 18}};
    for (const auto& e : expectedSizes) {
        EXPECT_EQ(luma625[e[0]].x, e[1]) << e[0];
        EXPECT_EQ(luma625[e[0]].width, e[2]) << e[0];
        EXPECT_EQ(luma625[e[0]].height, e[3]) << e[0];
    }
    const auto chroma625 = planeBands(360, 288);
    EXPECT_EQ(chroma625[0].x, 180);
    // Width 360 halves to 180, 90 and 45, which splits into 23 low and 22 high samples; the 23
    // then split into 12 and 11.
    EXPECT_EQ(chroma625[7].width, 22);
    EXPECT_EQ(chroma625[9].width, 23);
    EXPECT_EQ(chroma625[13].width, 12);
    EXPECT_EQ(chroma625[13].height, 18);

    // 243 lines: 122 / 121, 61 / 61, 31 / 30, 16 / 15, LL 16.
    const auto luma525 = planeBands(720, 243);
    const int lowHeights[] = {122, 61, 31, 16};
    const int highHeights[] = {121, 61, 30, 15};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(luma525[1 + 3 * level].y, lowHeights[level]);
        EXPECT_EQ(luma525[1 + 3 * level].height, highHeights[level]);
        EXPECT_EQ(luma525[2 + 3 * level].height, lowHeights[level]);
    }
    EXPECT_EQ(luma525[13].height, 16);
}

// Whole planes of both standards and both widths go through analysis and the synthesis of
// all levels back to (nearly) the same samples.
TEST(Analysis, PlaneIsInvertedByTheFullSynthesis) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-300, 300);
    for (const int height : {288, 243}) {
        for (const int width : {720, 360}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height);
            std::vector<double> plane(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // A smooth wave plus noise, so that both the low and the high bands carry
                    // signal. The sum stays within -2300 to 2300, far inside 16 bits.
                    plane[static_cast<size_t>(y) * width + x] =
                        2000 * std::sin(x * 0.05) * std::cos(y * 0.07) + noise(random);
                }
            }
            std::vector<double> coefficients = plane;
            analysePlane(coefficients, width, height);
            std::vector<int16_t> samples(coefficients.size());
            for (size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<int16_t>(std::lround(coefficients[i]));
            }
            const auto bands = planeBands(width, height);
            // Starts with the low band alone, then grows by one level per pass. For 720 x 288 the
            // region goes from 23 x 18 to 45 x 36, 90 x 72, 180 x 144 and 360 x 288.
            int w = bands[13].width;
            int h = bands[13].height;
            for (int level = 0; level < 4; ++level) {
                // Band 11 - 3 * level lies right of the region and gives the added width; band 12
                // - 3 * level lies below it and gives the added height. The levels are undone from
                // the smallest to the largest.
                w += bands[11 - 3 * level].width;
                h += bands[12 - 3 * level].height;
                for (int x = 0; x < w; ++x) {
                    // Columns go first, with the plane's width as the stride, and rows follow.
                    // Each step rounds to integers, so swapping the two could change the low bits.
                    reference::synthesise(&samples[x], h, width);
                }
                for (int y = 0; y < h; ++y) {
                    reference::synthesise(&samples[static_cast<size_t>(y) * width], w, 1);
                }
            }
            // After four levels the region must fill the left half at full height. Only the
            // horizontal split behind band 0 is then left to undo.
            ASSERT_EQ(w, bands[0].x);
            ASSERT_EQ(h, height);
            for (int y = 0; y < height; ++y) {
                // This last split has no vertical counterpart, so only rows are processed here,
                // now over the full width.
                reference::synthesise(&samples[static_cast<size_t>(y) * width], width, 1);
            }
            double worst = 0;
            double sum = 0;
            double squares = 0;
            for (size_t i = 0; i < samples.size(); ++i) {
                const double error = samples[i] - plane[i];
                worst = std::max(worst, std::fabs(error));
                // The signed sum shows a steady shift to one side, such as rounding that always
                // goes down, which the worst and the mean square error could hide.
                sum += error;
                squares += error * error;
            }
            const double count = static_cast<double>(samples.size());
            EXPECT_LT(worst, 10.0); // a third of a level, in 1/32 units
            EXPECT_LT(std::fabs(sum / count), 0.5);
            EXPECT_LT(std::sqrt(squares / count), 2.0);
        }
    }
}

} // namespace
