// The AVX2 build of the test material's kernels gives exactly the plain build's results, on
// the sizes the material uses, odd sizes and the rounding edges.
#include "testkit/material_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using testkit::MaterialKernels;

// Whether two arrays of doubles hold the same bits.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> randomLevels(std::mt19937& random, size_t count) {
    std::uniform_real_distribution<double> level(-20.0, 275.0);
    std::vector<double> levels(count);
    for (double& v : levels) {
        v = level(random);
    }
    return levels;
}

class MaterialKernelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        avx2 = testkit::avx2MaterialKernels();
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
    for (const int width : {2, 6, 64, 66, 720}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> rgb(3 * static_cast<size_t>(width));
        for (uint8_t& b : rgb) {
            b = static_cast<uint8_t>(byte(random));
        }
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
    std::uniform_real_distribution<double> sample(-4096.0, 4064.0);
    // Both field sizes of both planes, and odd sizes.
    for (const auto& [width, height] :
         {std::pair{720, 288}, std::pair{360, 243}, std::pair{45, 23}, std::pair{3, 2}}) {
        SCOPED_TRACE(width);
        std::vector<double> plane(static_cast<size_t>(width) * height);
        for (double& v : plane) {
            v = sample(random);
        }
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

} // namespace
