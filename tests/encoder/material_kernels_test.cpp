// The AVX2 build of the test material's kernels gives exactly the plain build's results, on
// the sizes the material uses, odd sizes and the rounding edges.
#include "testkit/material_kernels.h"

#include "testkit/field_codec_encoder_slices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

using testkit::MaterialKernels;
using testkit::field_codec::kChrominanceLimit;
using testkit::field_codec::kLuminanceLimit;

// Whether two arrays of doubles hold the same bits.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // The sizes are compared first, so memcmp reads the same length from both arrays. Comparing
    // bytes instead of values tells -0.0 from 0.0 and allows no tolerance.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Levels from -20 to 275 reach past both ends of the byte range, so the clamp is exercised too.
// The draw advances the caller's generator, so adding or reordering calls changes the data of
// later checks in the same test.
std::vector<double> randomLevels(std::mt19937& random, size_t count) {
    std::uniform_real_distribution<double> level(-20.0, 275.0);
    std::vector<double> levels(count);
    for (double& v : levels) {
        v = level(random);
    }
    return levels;
}

// GoogleTest builds a new fixture for each test, so every test starts its generator from the same
// seed and its data does not depend on which tests ran before.
class MaterialKernelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        avx2 = testkit::avx2MaterialKernels();
        // A skip in SetUp keeps the test body from running, so the bodies dereference avx2 without
        // a check of their own.
        if (avx2 == nullptr) {
            GTEST_SKIP() << "no AVX2 on this processor or in this build";
        }
    }
    const MaterialKernels& plain = testkit::plainMaterialKernels();
    const MaterialKernels* avx2 = nullptr;
    std::mt19937 random{25};
};

TEST_F(MaterialKernelsTest, RoundToTheSameBytes) {
    // The edges of the rounding and the clamp, then random levels of every length up to past
    // two chunks.
    std::vector<double> edges = {-1.0,  -0.0,
                                 0.0,   0.49999999999999994,
                                 0.5,   1.5,
                                 2.5,   127.49999999999999,
                                 254.5, 254.99999999999997,
                                 255.0, 255.5,
                                 300.0};
    for (size_t count = 0; count <= 140; ++count) {
        SCOPED_TRACE(count);
        std::vector<double> levels = count < edges.size() ? edges : randomLevels(random, count);
        // Cuts the edge list to count entries; random levels have that length already. At count 0
        // both kernels get an empty row.
        levels.resize(count);
        std::vector<uint8_t> expected(count), actual(count);
        plain.bytesFromLevels(levels.data(), count, expected.data());
        avx2->bytesFromLevels(levels.data(), count, actual.data());
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(MaterialKernelsTest, DrawTheSameSceneRows) {
    for (const size_t width : {1u, 7u, 64u, 65u, 720u}) {
        SCOPED_TRACE(width);
        std::vector<double> across = randomLevels(random, width);
        // The first and third components rise from left to right and the second falls, so
        // differences of both signs occur.
        const double left[3] = {12.25, 200.5, 90.125};
        const double right[3] = {230.0, 3.5, 140.75};
        std::vector<double> expected(3 * width), actual(3 * width);
        plain.gradientRow(left, right, across.data(), width, expected.data());
        avx2->gradientRow(left, right, across.data(), width, actual.data());
        EXPECT_TRUE(sameBits(actual, expected));

        const std::vector<double> colours = randomLevels(random, 3 * width);
        for (const bool noisy : {false, true}) {
            std::vector<uint8_t> expectedBytes(3 * width), actualBytes(3 * width);
            plain.noisyRowBytes(colours.data(), width, 17, 401, noisy, expectedBytes.data());
            avx2->noisyRowBytes(colours.data(), width, 17, 401, noisy, actualBytes.data());
            EXPECT_EQ(actualBytes, expectedBytes) << noisy;
        }
    }
}

TEST_F(MaterialKernelsTest, ConvertToTheSameSamples) {
    std::uniform_int_distribution<int> byte(0, 255);
    // The widths are even because the two chroma rows hold width / 2 samples: 66 pixels give 66
    // luma samples and 33 of each chroma.
    for (const int width : {2, 6, 64, 66, 720}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> rgb(3 * static_cast<size_t>(width));
        for (uint8_t& b : rgb) {
            b = static_cast<uint8_t>(byte(random));
        }
        // Puts both byte extremes into the first pixel, whatever the generator drew.
        rgb[0] = 0;
        rgb[1] = 255;
        std::vector<float> y1(width), cb1(width / 2), cr1(width / 2);
        std::vector<float> y2(width), cb2(width / 2), cr2(width / 2);
        plain.ycbcrFromRgbRow(rgb.data(), width, y1.data(), cb1.data(), cr1.data());
        avx2->ycbcrFromRgbRow(rgb.data(), width, y2.data(), cb2.data(), cr2.data());
        EXPECT_EQ(std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(cb1.data(), cb2.data(), cb1.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(cr1.data(), cr2.data(), cr1.size() * sizeof(float)), 0);
    }
}

TEST_F(MaterialKernelsTest, AnalyseToTheSameCoefficients) {
    // The range of samples in 1/32 of a level with 128 subtracted: (0 - 128) * 32 = -4096 and (255
    // - 128) * 32 = 4064.
    std::uniform_real_distribution<double> sample(-4096.0, 4064.0);
    // Both field sizes of both planes, and odd sizes.
    for (const auto& [width, height] :
         {std::pair{720, 288}, std::pair{360, 243}, std::pair{45, 23}, std::pair{3, 2}}) {
        SCOPED_TRACE(width);
        std::vector<double> plane(static_cast<size_t>(width) * height);
        for (double& v : plane) {
            v = sample(random);
        }
        // The kernels work in place, so each build gets its own copy, and plane itself stays as
        // drawn for the single-line check below.
        std::vector<double> expected = plane, actual = plane;
        plain.analysePlane(expected.data(), width, height);
        avx2->analysePlane(actual.data(), width, height);
        EXPECT_TRUE(sameBits(actual, expected));

        std::vector<double> line(plane.begin(), plane.begin() + width), line2 = line;
        plain.analyse(line.data(), width, 1);
        avx2->analyse(line2.data(), width, 1);
        EXPECT_TRUE(sameBits(line2, line));
    }
}

// The search the quantiser stands for: of round(8 c / q) and its two neighbours, the value
// whose dequantisation (q v + 4) >> 3 comes nearest to c, the smaller magnitude on a tie,
// leaving out values beyond the limit and dequantisations beyond 16 bits; when none is left,
// the largest value that fits, with the sign of c / q.
int32_t searchedValue(double c, int16_t q, int32_t limit) {
    // With q at 0 every value dequantises to (0 + 4) >> 3 = 0, so the smallest magnitude wins;
    // returning here also avoids the division by zero below.
    if (q == 0) {
        return 0;
    }
    // Kept as a double because c may be infinite; the limit test below then drops the candidate
    // before the cast to an integer, which could not represent it.
    const double estimate = std::round(8.0 * c / q);
    int32_t best = 0;
    double bestError = std::numeric_limits<double>::infinity();
    for (int delta = -1; delta <= 1; ++delta) {
        const double candidate = estimate + delta;
        if (std::fabs(candidate) > limit) {
            continue;
        }
        const auto v = static_cast<int32_t>(candidate);
        // The shift rounds toward minus infinity: with q = 3, v = 1 gives 7 >> 3 = 0 and v = -2
        // gives -2 >> 3 = -1.
        const int64_t exact = (static_cast<int64_t>(q) * v + 4) >> 3;
        if (exact < -32768 || exact > 32767) {
            continue;
        }
        const double error = std::fabs(static_cast<double>(exact) - c);
        // The candidates run upward, so a tie needs the magnitudes: with q = 128 and c = -8, v =
        // -1 gives -16 with error 8, then v = 0 has the same error and replaces it.
        if (error < bestError || (error == bestError && std::abs(v) < std::abs(best))) {
            best = v;
            bestError = error;
        }
    }
    if (bestError == std::numeric_limits<double>::infinity()) {
        // The largest magnitude that still dequantises within 16 bits, unless limit is smaller:
        // for q = 1536 it is 262136 / 1536 = 170, which gives 32640, while 171 would give 32832.
        const int64_t cap = std::min<int64_t>(limit, (int64_t{32767} * 8) / std::abs(q));
        best = static_cast<int32_t>((c < 0) == (q < 0) ? cap : -cap);
    }
    return best;
}

// Coefficients for quantiser q: exact ties between two values and the doubles either side of
// them, the edge of the zero range, values past the limits, infinities and random values.
std::vector<double> quantiserCases(int16_t q, std::mt19937& random) {
    std::vector<double> cases = {0.0,
                                 -0.0,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 1e9,
                                 -1e9};
    // The distance between neighbouring dequantised values before rounding, 192 for q = 1536.
    const double step = std::abs(q) / 8.0;
    for (const int a : {0, 1, 2, 7, 100, 4000, 8735, 8736, 32766}) {
        for (const double sign : {1.0, -1.0}) {
            // The first form is the midpoint between two neighbouring values, and with a = 0 the
            // edge of the zero range; the other two lie half a unit either side of a multiple of
            // the step.
            for (const double tie : {step * (a + 0.5), step * a + 0.5, step * a - 0.5}) {
                const double c = sign * tie;
                cases.insert(cases.end(), {c, std::nextafter(c, 0.0), std::nextafter(c, 1e300),
                                           std::nextafter(c, -1e300)});
            }
        }
    }
    // The max keeps both ranges from shrinking to nothing when q is 0 or small. The wide draws go
    // far past the limits, the near ones stay around the zero range.
    std::uniform_real_distribution<double> wide(-40000.0 * std::max(step, 1.0),
                                                40000.0 * std::max(step, 1.0));
    std::uniform_real_distribution<double> near(-4.0 * std::max(step, 1.0),
                                                4.0 * std::max(step, 1.0));
    for (int i = 0; i < 2000; ++i) {
        cases.push_back(i % 2 == 0 ? wide(random) : near(random));
    }
    return cases;
}

// Every form of the quantiser kernel gives the searched value for every coefficient, on rows
// of every length around its groups of eight, for quantisers of whole steps and others.
TEST(QuantiserKernel, GivesTheSearchedValues) {
    // Both forms are held against searchedValue and not against each other, so the test still
    // checks the plain build where AVX2 is missing and needs no skip.
    std::vector<const MaterialKernels*> forms = {&testkit::plainMaterialKernels()};
    if (testkit::avx2MaterialKernels() != nullptr) {
        forms.push_back(testkit::avx2MaterialKernels());
    }
    std::mt19937 random{25};
    for (const int16_t q : {int16_t{8}, int16_t{128}, int16_t{768}, int16_t{1152}, int16_t{1536},
                            int16_t{1}, int16_t{3}, int16_t{12}, int16_t{-8}, int16_t{-1000},
                            int16_t{0}, int16_t{32767}, int16_t{-32768}}) {
        for (const int32_t limit : {kLuminanceLimit, kChrominanceLimit}) {
            SCOPED_TRACE(testing::Message() << "q " << q << " limit " << limit);
            // One list serves both forms, while the generator runs on, so the next limit or
            // quantiser gets other random values.
            const std::vector<double> cases = quantiserCases(q, random);
            const testkit::field_codec::QuantiserTerms terms =
                testkit::field_codec::quantiserTerms(q, limit);
            for (const MaterialKernels* form : forms) {
                for (const size_t length :
                     {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{23}, cases.size()}) {
                    // A remainder shorter than length is left out: of the 2222 cases, length 8
                    // drops the last 6. Length 1 and the full length still cover those.
                    for (size_t start = 0; start + length <= cases.size(); start += length) {
                        std::vector<uint32_t> positions(length);
                        std::vector<int32_t> values(length);
                        const size_t coded = form->quantiseRow(&cases[start], length, terms,
                                                               positions.data(), values.data());
                        // Starts at zero so that a position the kernel did not report counts as
                        // the value 0 in the comparison.
                        std::vector<int32_t> row(length, 0);
                        for (size_t i = 0; i < coded; ++i) {
                            // ASSERT ends the test here, before a bad position could write outside
                            // row.
                            ASSERT_LT(positions[i], length);
                            ASSERT_TRUE(i == 0 || positions[i] > positions[i - 1]);
                            ASSERT_NE(values[i], 0);
                            row[positions[i]] = values[i];
                        }
                        for (size_t i = 0; i < length; ++i) {
                            ASSERT_EQ(row[i], searchedValue(cases[start + i], q, limit))
                                << cases[start + i];
                        }
                    }
                }
            }
        }
    }
}

} // namespace
