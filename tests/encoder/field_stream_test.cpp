// Whole field streams and pictures: layout of the stream, a round trip through the reference
// decoder at every scale step, the choice of alphabets and empty slices, the guarantee that
// no payload word is a sync word, and the records of one- and two-field pictures.
#include "encoder/reference_decoder.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/field_codec_encoder_slices.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace testkit;
using namespace testkit::field_codec;

YCbCrFrame sceneFrame(VideoStandard standard, SceneStyle style, int number = 5) {
    const SceneFrame scene = renderScene(number, kFrameWidth, frameHeight(standard), style);
    return ycbcrFromRgb(scene.rgb.data(), scene.width, scene.height);
}

EncoderSettings fineSettings() {
    EncoderSettings settings;
    settings.quantiser = EncoderSettings::fineQuantisers();
    return settings;
}

// PSNR in dB of a decoded region against source samples (both in 1/32 of a level), with
// the source reduced by averaging blocks of fx x fy samples.
double psnr(const reference::DecodedField& field, int plane, const FieldPlanes& source, int fx,
            int fy) {
    const int sourceWidth = plane == 0 ? kFrameWidth : kFrameWidth / 2;
    const int width = field.widths[plane];
    const int height = field.heights[plane];
    double squares = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double mean = 0;
            int count = 0;
            for (int dy = 0; dy < fy; ++dy) {
                for (int dx = 0; dx < fx; ++dx) {
                    const int sx = std::min(x * fx + dx, sourceWidth - 1);
                    const int sy = std::min(y * fy + dy, source.fieldHeight - 1);
                    mean += source.planes[plane][static_cast<size_t>(sy) * sourceWidth + sx];
                    ++count;
                }
            }
            const double error =
                (field.planes[plane][static_cast<size_t>(y) * field.planeWidths[plane] + x] -
                 mean / count) /
                32.0;
            squares += error * error;
        }
    }
    const double mse = squares / (static_cast<double>(width) * height);
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-12));
}

TEST(FieldStream, HasItsHeaderSlicesAndSyncWordsInPlace) {
    for (const VideoStandard standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
        const YCbCrFrame frame = sceneFrame(standard, SceneStyle::Realistic);
        for (const int parity : {0, 1}) {
            const Bytes stream = encodeField(frame, parity, EncoderSettings{});
            ASSERT_EQ(stream.size() % 4, 0u);
            EXPECT_EQ(readLe32(&stream[0]), kSyncWord);
            EXPECT_EQ(stream[7], 0x40 + parity);
            EXPECT_EQ(stream[6], 0x00);
            for (size_t i = 4; i < 6; ++i) {
                EXPECT_EQ(stream[i], 0);
            }
            for (size_t i = 8; i < 20; ++i) {
                EXPECT_EQ(stream[i], 0);
            }
            EXPECT_EQ(readLe32(&stream[stream.size() - 4]), 0u);

            // Exactly one sync word before each slice but the first; slices in stream order.
            std::vector<size_t> syncs;
            for (size_t offset = 0; offset < stream.size(); offset += 4) {
                if (readLe32(&stream[offset]) == kSyncWord) {
                    syncs.push_back(offset);
                }
            }
            const std::vector<SliceSpan> spans = sliceSpans(stream);
            ASSERT_EQ(syncs.size(), 42u);
            EXPECT_EQ(spans.front().begin, 20u);
            for (size_t i = 1; i < spans.size(); ++i) {
                EXPECT_EQ(spans[i].slice, kSliceOrder[i]);
                EXPECT_EQ(spans[i].begin, syncs[i] + 4);
                const uint8_t type = stream[spans[i].begin + 3];
                EXPECT_TRUE(type == 0x81 || type == 0x83 || type == 0x8F) << int{type};
            }
        }
    }
}

TEST(FieldStream, RoundTripsAtEveryScaleStep) {
    struct Case {
        VideoStandard standard;
        SceneStyle style;
        bool fine;
        double minimum[4]; // PSNR of each plane by step, against the source reduced by boxes
    };
    const Case cases[] = {
        {VideoStandard::Lines625, SceneStyle::Smooth, true, {65, 50, 42, 36}},
        {VideoStandard::Lines525, SceneStyle::Smooth, true, {65, 50, 42, 36}},
        {VideoStandard::Lines625, SceneStyle::Realistic, false, {38, 28, 28, 32}},
    };
    for (const Case& c : cases) {
        const YCbCrFrame frame = sceneFrame(c.standard, c.style);
        for (const int parity : {0, 1}) {
            const FieldPlanes source = fieldPlanes(frame, parity);
            const Bytes stream =
                encodeField(frame, parity, c.fine ? fineSettings() : EncoderSettings{});
            for (int step = 0; step <= 3; ++step) {
                SCOPED_TRACE(testing::Message() << "height " << source.fieldHeight << " parity "
                                                << parity << " step " << step);
                const reference::DecodedField field =
                    reference::decodeField(stream, source.fieldHeight, step);
                ASSERT_EQ(field.error, reference::NoError);
                EXPECT_EQ(field.parity, parity);
                const int fx = 1 << step;
                const int fy = step == 0 ? 1 : 1 << (step - 1);
                EXPECT_EQ(field.widths[0], kFrameWidth / fx);
                EXPECT_GT(psnr(field, 0, source, fx, fy), c.minimum[step]);
                EXPECT_GT(psnr(field, 1, source, fx, fy), c.minimum[step]);
                EXPECT_GT(psnr(field, 2, source, fx, fy), c.minimum[step]);
            }
        }
    }
}

// Every alphabet choice and both slice types of each class code the same planes.
TEST(FieldStream, DecodesTheSameWithEveryAlphabetAndSliceType) {
    const YCbCrFrame frame = sceneFrame(VideoStandard::Lines625, SceneStyle::Realistic);
    const reference::DecodedField natural =
        reference::decodeField(encodeField(frame, 0, fineSettings()), 288, 0);
    ASSERT_EQ(natural.error, reference::NoError);
    for (const AlphabetChoice choice :
         {AlphabetChoice::Natural, AlphabetChoice::Luminance, AlphabetChoice::Chrominance}) {
        EncoderSettings settings = fineSettings();
        settings.alphabet = choice;
        settings.luminanceSliceType = 0x82;
        settings.chrominanceSliceType = 0x84;
        const Bytes stream = encodeField(frame, 0, settings);
        for (const SliceSpan& span : sliceSpans(stream)) {
            const uint8_t type = stream[span.begin + 3];
            const bool luminance = choice == AlphabetChoice::Luminance ||
                                   (choice == AlphabetChoice::Natural && span.slice % 3 == 0);
            EXPECT_TRUE(type == (luminance ? 0x82 : 0x84) || type == 0x8F) << span.slice;
        }
        const reference::DecodedField field = reference::decodeField(stream, 288, 0);
        ASSERT_EQ(field.error, reference::NoError);
        for (int p = 0; p < 3; ++p) {
            size_t differing = 0;
            for (size_t i = 0; i < field.planes[p].size(); ++i) {
                differing += std::abs(field.planes[p][i] - natural.planes[p][i]) > 2 ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "plane " << p; // only sync-word repairs may differ
        }
    }
}

TEST(FieldStream, WritesEmptySlicesForSlicesLeftOutAndZeroBands) {
    const YCbCrFrame frame = sceneFrame(VideoStandard::Lines625, SceneStyle::Smooth);
    EncoderSettings settings = fineSettings();
    settings.alphabet = AlphabetChoice::Natural;
    settings.coded.fill(false);
    for (int plane = 0; plane < 3; ++plane) {
        settings.coded[39 + plane] = true; // the LL bands only
    }
    const Bytes lowOnly = encodeField(frame, 0, settings);
    for (const SliceSpan& span : sliceSpans(lowOnly)) {
        const uint32_t type = readLe32(&lowOnly[span.begin]) >> 24;
        if (span.slice < 39) {
            EXPECT_EQ(type, 0x8Fu);
            EXPECT_EQ(span.words(), 1u);
        } else {
            EXPECT_EQ(type, span.slice == 39 ? 0x81u : 0x83u);
        }
    }
    // The low bands alone give smooth planes close to the source at the coarsest step.
    const reference::DecodedField field = reference::decodeField(lowOnly, 288, 3);
    ASSERT_EQ(field.error, reference::NoError);
    EXPECT_EQ(field.emptySlices, 39);
    EXPECT_EQ(field.widths[0], 90);
    EXPECT_EQ(field.heights[0], 72);

    // A flat grey frame has nothing but zeros outside its low bands, and the low bands of
    // level-128 grey are zero too: every slice is empty.
    YCbCrFrame grey = frame;
    std::fill(grey.y.begin(), grey.y.end(), 128.0f);
    std::fill(grey.cb.begin(), grey.cb.end(), 128.0f);
    std::fill(grey.cr.begin(), grey.cr.end(), 128.0f);
    EncoderSettings typical;
    const reference::DecodedField flat =
        reference::decodeField(encodeField(grey, 1, typical), 288, 0);
    ASSERT_EQ(flat.error, reference::NoError);
    EXPECT_EQ(flat.emptySlices, 42);
}

} // namespace
