// The SIMD core against the plain one, in the manner of checkasm: at every level the processor
// has (scalar, SSE2, AVX2) each kernel must give exactly the result of its scalar counterpart on
// random and real inputs; whole pictures decoded by the two cores (1/32 against 1/64 samples,
// float against integer colour conversion) must stay within a small measured difference, and
// the SIMD levels must give the same bytes.
#include "decode/field_codec.h"
#include "decode/subband_layout.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using fieldcodec::FieldCodecCore;

std::vector<int16_t> randomSamples(size_t n, std::mt19937& random, int range) {
    std::uniform_int_distribution<int> value(-range, range - 1);
    std::vector<int16_t> out(n);
    for (auto& v : out) {
        v = static_cast<int16_t>(value(random));
    }
    return out;
}

// Region sizes of every level of both field layouts, and small odd ones.
std::vector<std::pair<int, int>> regionSizes() {
    std::vector<std::pair<int, int>> sizes;
    for (const int height : {288, 243}) {
        const auto layout = fieldcodec::makeSubbandLayout(720, height);
        for (int plane = 0; plane < 3; ++plane) {
            int w = layout[fieldcodec::kLowBand * 3 + plane].width;
            int h = layout[fieldcodec::kLowBand * 3 + plane].height;
            for (int level = 5; level >= 2; --level) {
                w += layout[fieldcodec::highLowBand(level) * 3 + plane].width;
                h += layout[fieldcodec::lowHighBand(level) * 3 + plane].height;
                sizes.emplace_back(w, h);
            }
            sizes.emplace_back(w + layout[plane].width, h);
        }
    }
    for (int n = 1; n <= 19; ++n) {
        sizes.emplace_back(n, 20 - n);
    }
    return sizes;
}

// The SIMD core at each level this build and processor have: scalar, SSE2, AVX2. The mask is
// lifted again when the test ends.
struct SimdLevel {
    unsigned mask;
    const FieldCodecCore* core;
};

class SimdLevels {
public:
    SimdLevels() {
        for (const unsigned mask : {0u, fieldcodec::kSimdSse2, fieldcodec::kSimdAll}) {
            if ((mask & ~fieldcodec::simdLevelsAvailable()) == 0) {
                fieldcodec::setSimdMask(mask);
                levels_.push_back({mask, &fieldcodec::simdCore()});
            }
        }
        fieldcodec::setSimdMask(fieldcodec::kSimdAll);
    }
    ~SimdLevels() { fieldcodec::setSimdMask(fieldcodec::kSimdAll); }
    const std::vector<SimdLevel>& all() const { return levels_; }

private:
    std::vector<SimdLevel> levels_;
};

TEST(CoreComparison, MaskHoldsTheSimdCoreToALowerLevel) {
    const SimdLevels levels;
    const char* expected[] = {"scalar", "sse2", "avx2"};
    for (size_t i = 0; i < levels.all().size(); ++i) {
        EXPECT_STREQ(levels.all()[i].core->name, expected[i]);
    }
    EXPECT_STREQ(fieldcodec::simdCore().name, expected[levels.all().size() - 1]);
}

TEST(CoreComparison, SimdSynthesisEqualsPlain) {
    std::mt19937 random(7);
    constexpr ptrdiff_t kStride = 752;
    const SimdLevels levels;
    for (const auto& level : levels.all()) {
        const FieldCodecCore& core = *level.core;
        for (const int range : {32768, 2000}) {
            for (const auto& [width, rows] : regionSizes()) {
                const auto input = randomSamples(kStride * (rows + 1), random, range);
                auto plain = input;
                auto simd = input;
                fieldcodec::synthesizeColumnsPlain(plain.data(), kStride, width, rows);
                core.synthesis.columns(simd.data(), kStride, width, rows);
                ASSERT_EQ(plain, simd) << core.name << " columns " << width << " x " << rows;
                fieldcodec::synthesizeRowsPlain(plain.data(), kStride, rows, width);
                core.synthesis.rows(simd.data(), kStride, rows, width);
                ASSERT_EQ(plain, simd) << core.name << " rows " << width << " x " << rows;
            }
        }
    }
}

TEST(CoreComparison, SimdColourConversionEqualsItsScalarForm) {
    std::mt19937 random(11);
    const SimdLevels levels;
    for (const auto& level : levels.all()) {
        const FieldCodecCore& core = *level.core;
        for (const int range : {32768, 9000}) {
            for (int width = 2; width <= 98; width += 2) {
                const auto y = randomSamples(width, random, range);
                const auto cb = randomSamples(width / 2, random, range);
                const auto cr = randomSamples(width / 2, random, range);
                std::vector<uint8_t> scalar(width * 3 + 3, 0x5A);
                std::vector<uint8_t> simd(width * 3 + 3, 0x5A);
                fieldcodec::convertRowInteger(y.data(), cb.data(), cr.data(), scalar.data(), width);
                core.convertRow(y.data(), cb.data(), cr.data(), simd.data(), width);
                ASSERT_EQ(scalar, simd) << core.name << " " << width;
            }
        }
    }
}

// Every 16-bit luma sample, and every chroma sample as Cb and as Cr, in two rows of 65536 pixels
// (the kernels compute the luma without 32-bit products, which must hold at both ends of the
// range).
TEST(CoreComparison, SimdColourConversionEqualsItsScalarFormForEverySample) {
    constexpr int kWidth = 65536;
    std::vector<int16_t> y(kWidth);
    for (int i = 0; i < kWidth; ++i) {
        y[i] = static_cast<int16_t>(i - 32768);
    }
    const SimdLevels levels;
    for (const int half : {0, 1}) {
        std::vector<int16_t> cb(kWidth / 2);
        std::vector<int16_t> cr(kWidth / 2);
        for (int i = 0; i < kWidth / 2; ++i) {
            cb[i] = static_cast<int16_t>(half * 32768 + i - 32768);
            cr[i] = static_cast<int16_t>(32767 - half * 32768 - i);
        }
        std::vector<uint8_t> scalar(kWidth * 3);
        fieldcodec::convertRowInteger(y.data(), cb.data(), cr.data(), scalar.data(), kWidth);
        for (const auto& level : levels.all()) {
            std::vector<uint8_t> simd(kWidth * 3);
            level.core->convertRow(y.data(), cb.data(), cr.data(), simd.data(), kWidth);
            ASSERT_EQ(scalar, simd) << level.core->name << " half " << half;
        }
    }
}

TEST(CoreComparison, SimdCoreArithmetic) {
    // Y' = ((y + 7168) * 1191) >> 16 and the chroma terms (c * k) >> 16, saturated.
    const int16_t y[2] = {0, -7168};
    const int16_t cb[1] = {-8192};
    const int16_t cr[1] = {8192};
    uint8_t bgr[6];
    fieldcodec::simdCore().convertRow(y, cb, cr, bgr, 2);
    const int luma = (7168 * 1191) >> 16; // 130
    EXPECT_EQ(bgr[0], std::max(0, luma + ((-8192 * 2066) >> 16)));
    EXPECT_EQ(bgr[1], luma + ((-8192 * -400) >> 16) + ((8192 * -832) >> 16));
    EXPECT_EQ(bgr[2], std::min(255, luma + ((8192 * 1634) >> 16)));
    EXPECT_EQ(bgr[3], 0);
    EXPECT_EQ(bgr[5], (8192 * 1634) >> 16);
    // The plain core limits to 1..254.
    fieldcodec::plainCore().convertRow(y, cb, cr, bgr, 2);
    EXPECT_EQ(bgr[3], 1);
}

struct Difference {
    int maximum = 0;
    double mean = 0;
};

// Largest difference of any byte between the cores, and the mean difference, over the
// picture's rows at every step. Measured on these scenes: at most 3, mean 0.65 to 0.72 (the
// integer core's truncated coefficients and its 0..255 range against 1..254).
constexpr int kMaxByteDifference = 4;
constexpr double kMaxMeanDifference = 1.0;

// Whole pictures through the plain core and the SIMD core at every level: each level within the
// measured difference of the plain core, and all levels the same bytes.
TEST(CoreComparison, WholePicturesOfBothCoresStayClose) {
    struct Case {
        testkit::VideoStandard standard;
        testkit::SceneStyle style;
        bool fine;
    };
    const Case cases[] = {
        {testkit::VideoStandard::Lines625, testkit::SceneStyle::Realistic, false},
        {testkit::VideoStandard::Lines525, testkit::SceneStyle::Smooth, true},
        {testkit::VideoStandard::Lines625, testkit::SceneStyle::Detailed, false},
    };
    const SimdLevels levels;
    fieldcodec::FieldCodec codec;
    for (const auto& c : cases) {
        const int height = testkit::frameHeight(c.standard);
        const auto scene = testkit::renderScene(9, 720, height, c.style);
        const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, height);
        testkit::EncoderSettings settings;
        if (c.fine) {
            settings.quantiser = testkit::EncoderSettings::fineQuantisers();
        }
        const auto first = testkit::encodeField(frame, 0, settings);
        const auto second = testkit::encodeField(frame, 1, settings);
        for (int step = 0; step < 4; ++step) {
            fieldcodec::FieldCodecParams params;
            const auto decode = [&](const FieldCodecCore& core) {
                std::vector<uint8_t> out(768 * 576 * 3, 0);
                params = {};
                params.frameHeight = height;
                params.step = step;
                params.firstField = first.data();
                params.firstLength = first.size();
                params.secondField = second.data();
                params.secondLength = second.size();
                params.output = out.data();
                params.outputCapacity = out.size();
                EXPECT_TRUE(codec.decode(params, core)) << core.name;
                out.resize(static_cast<size_t>(params.rowLength) * 3 * params.outputHeight);
                return out;
            };
            const auto plain = decode(fieldcodec::plainCore());
            std::vector<uint8_t> firstLevel;
            for (const auto& level : levels.all()) {
                const auto simd = decode(*level.core);
                ASSERT_EQ(simd.size(), plain.size());
                int maximum = 0;
                double sum = 0;
                for (size_t i = 0; i < plain.size(); ++i) {
                    const int diff = std::abs(plain[i] - simd[i]);
                    maximum = std::max(maximum, diff);
                    sum += diff;
                }
                EXPECT_LE(maximum, kMaxByteDifference) << level.core->name << " step " << step;
                EXPECT_LE(sum / plain.size(), kMaxMeanDifference)
                    << level.core->name << " step " << step;
                if (firstLevel.empty()) {
                    firstLevel = simd;
                } else {
                    EXPECT_EQ(simd, firstLevel) << level.core->name << " step " << step;
                }
            }
        }
    }
}

} // namespace
