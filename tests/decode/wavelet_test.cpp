/*
 * Checks the inverse wavelet transform and the layout of the bands it reads. One-dimensional tests
 * join a low and a high part, run synthesizeLine in place and compare with exact integers,
 * including rounding and wrapping. The layout tests compare band positions and sizes for both
 * field heights, and the last test passes such a layout to inverseTransform to check the picture
 * size at each step.
 */
#include "decode/subband_layout.h"
#include "decode/wavelet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fieldcodec::synthesizeLine;

// synthesizeLine expects the whole low part followed by the whole high part and overwrites them
// with the interleaved output. For an odd length the low part must be one sample longer.
std::vector<int> synthesize(std::vector<int16_t> low, std::vector<int16_t> high) {
    std::vector<int16_t> line = low;
    line.insert(line.end(), high.begin(), high.end());
    synthesizeLine(line.data(), static_cast<int>(line.size()), 1);
    return {line.begin(), line.end()};
}

TEST(Wavelet, ImpulseResponses) {
    std::vector<int16_t> impulse(8, 0);
    impulse[0] = 1000;
    const std::vector<int16_t> zeros(8, 0);
    std::vector<int> lowResponse(16, 0);
    const int lowTaps[] = {1115, 591, -58, -92};
    std::copy(std::begin(lowTaps), std::end(lowTaps), lowResponse.begin());
    EXPECT_EQ(synthesize(impulse, zeros), lowResponse);

    std::vector<int> highResponse(16, 0);
    // The taps overlap through the mirrored start. At y[2] the high sample counts once with -8744
    // and once with 552, together -8192, and -8192 * 1000 >> 14 = -500.
    const int highTaps[] = {-1068, 1049, -500, -103, 33, 53};
    std::copy(std::begin(highTaps), std::end(highTaps), highResponse.begin());
    EXPECT_EQ(synthesize(zeros, impulse), highResponse);
}

TEST(Wavelet, ConstantLowPartStaysConstant) {
    // Even outputs weigh the low samples with 18269 - 2 * 942 = 16385, so 1000 gives 16385000 >>
    // 14 = 1000. Odd lengths have one low sample more than high ones: 5 splits into 3 and 2.
    for (int n : {2, 5, 12, 23, 45, 288, 720}) {
        const std::vector<int16_t> low((n + 1) / 2, 1000);
        const std::vector<int16_t> high(n / 2, 0);
        EXPECT_EQ(synthesize(low, high), std::vector<int>(n, 1000)) << n;
    }
}

TEST(Wavelet, SymmetricExtensionAtTheEnd) {
    // An impulse in the last low sample x[6] of eight: x[8] mirrors x[6], which doubles the
    // high-pass neighbour tap of y[7] (2 * 9687 * 1000 >> 14).
    std::vector<int16_t> low(4, 0);
    low[3] = 1000;
    // The mirrored sample also reaches y[5] through the outer tap, which lowers it from 591 to
    // 500.
    EXPECT_EQ(synthesize(low, std::vector<int16_t>(4, 0)),
              (std::vector<int>{0, 0, 0, -92, -58, 500, 1057, 1182}));
}

TEST(Wavelet, OutputsWrapToSixteenBits) {
    const auto y = synthesize(std::vector<int16_t>(4, 32767), std::vector<int16_t>(4, -32768));
    // The sum is exact in 32 bits; only its low 16 bits are stored after the shift.
    const int32_t even = (18269 * 32767 - 8744 * (-65536) - 942 * 65534 + 552 * (-65536)) >> 14;
    EXPECT_GT(even, 32767);
    // The value is exactly 65536 here, so the stored sample is 0; clamping would give 32767.
    EXPECT_EQ(y[2], static_cast<int16_t>(even));
}

struct BandCase {
    int slice;
    int x, y, width, height;
};

TEST(SubbandLayout, BandsOfA625LineField) {
    const auto layout = fieldcodec::makeSubbandLayout(720, 288);
    const BandCase cases[] = {
        {0, 360, 0, 360, 288}, {3, 180, 144, 180, 144}, {6, 180, 0, 180, 144},
        {9, 0, 144, 180, 144}, {12, 90, 72, 90, 72},    {21, 45, 36, 45, 36},
        {30, 23, 18, 22, 18},  {33, 23, 0, 22, 18},     {36, 0, 18, 23, 18},
        {39, 0, 0, 23, 18},    {1, 180, 0, 180, 288},   {4, 90, 144, 90, 144},
        {13, 45, 72, 45, 72},  {22, 23, 36, 22, 36},    {25, 23, 0, 22, 36},
        {34, 12, 0, 11, 18},   {37, 0, 18, 12, 18},     {40, 0, 0, 12, 18},
    };
    for (const auto& c : cases) {
        // Slices are numbered band * 3 + plane, so slice 22 is band 7 of plane 1. Planes other
        // than 0 have half the width.
        const auto& b = layout[c.slice];
        EXPECT_EQ(b.plane, c.slice % 3);
        EXPECT_EQ((std::vector<int>{b.x, b.y, b.width, b.height}),
                  (std::vector<int>{c.x, c.y, c.width, c.height}))
            << "slice " << c.slice;
    }
    // These fit the sizes that inverseTransform reaches: step 3 gives 90 x 72, which includes the
    // band of slice 21 but not that of slice 12, starting at x 90, y 72.
    EXPECT_EQ(layout[0].minStep, 0);
    EXPECT_EQ(layout[3].minStep, 1);
    EXPECT_EQ(layout[12].minStep, 2);
    EXPECT_EQ(layout[21].minStep, 3);
    EXPECT_EQ(layout[30].minStep, 4);
    EXPECT_EQ(layout[39].minStep, 5);
}

TEST(SubbandLayout, HeightsOfA525LineField) {
    const auto layout = fieldcodec::makeSubbandLayout(720, 243);
    // (HH height, HL height) of levels 2 to 5, then the LL height.
    const int expected[][2] = {{121, 122}, {61, 61}, {30, 31}, {15, 16}};
    for (int level = 2; level <= 5; ++level) {
        EXPECT_EQ(layout[fieldcodec::highHighBand(level) * 3].height, expected[level - 2][0]);
        EXPECT_EQ(layout[fieldcodec::highLowBand(level) * 3].height, expected[level - 2][1]);
    }
    EXPECT_EQ(layout[39].height, 16);
    // The first split halves the width only, so this band keeps the full field height.
    EXPECT_EQ(layout[0].height, 243);
}

// A field whose LL band alone is coded: smooth planes; step 3 undoes two levels.
TEST(Wavelet, InverseTransformSizesPerStep) {
    const auto layout = fieldcodec::makeSubbandLayout(720, 288);
    std::vector<int16_t> plane(736 * 289, 0);
    // Fills just the 23 x 18 LL band and leaves the other bands zero, which must give a flat
    // picture.
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 23; ++x) {
            plane[y * 736 + x] = 800;
        }
    }
    const fieldcodec::SynthesisFunctions plain{fieldcodec::synthesizeColumnsPlain,
                                               fieldcodec::synthesizeRowsPlain};
    const auto size3 = fieldcodec::inverseTransform(plane.data(), 736, layout, 0, 3, plain);
    EXPECT_EQ(size3.width, 90);
    EXPECT_EQ(size3.height, 72);
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 90; ++x) {
            ASSERT_NEAR(plane[y * 736 + x], 800, 1) << x << "," << y;
        }
    }
    EXPECT_EQ(plane[736 * 72], 0); // nothing below the region is touched
    const int expected[][2] = {{720, 288}, {360, 288}, {180, 144}};
    for (int step = 0; step < 3; ++step) {
        // The plane already holds the output of the earlier calls, so only the returned sizes mean
        // anything in this loop.
        const auto size = fieldcodec::inverseTransform(plane.data(), 736, layout, 0, step, plain);
        EXPECT_EQ(size.width, expected[step][0]);
        EXPECT_EQ(size.height, expected[step][1]);
    }
}

} // namespace
