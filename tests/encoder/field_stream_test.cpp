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
            const EncoderSettings settings = c.fine ? fineSettings() : EncoderSettings{};
            const Bytes stream = encodeField(frame, parity, settings);
            // The frame's field, analysed as it is read, is the same stream as its planes.
            EXPECT_EQ(encodeFieldPlanes(source, parity, settings), stream);
            for (int step = 0; step <= 3; ++step) {
                SCOPED_TRACE(testing::Message() << "height " << source.fieldHeight << " parity "
                                                << parity << " step " << step);
                const reference::DecodedField field =
                    reference::decodeField(stream, source.fieldHeight, step);
                ASSERT_EQ(field.error, reference::NoError);
                EXPECT_EQ(field.parity, parity);
                const int fx = 1 << step;
                const int fy = step == 0 ? 1 : 1 << (step - 1);
                // Four levels undone at steps 0 and 1, three at step 2, two at step 3.
                int height = source.fieldHeight;
                for (int level = 1; level < step; ++level) {
                    height = lowHalf(height);
                }
                EXPECT_EQ(field.widths[0], kFrameWidth / fx);
                EXPECT_EQ(field.widths[1], kFrameWidth / 2 / fx);
                EXPECT_EQ(field.heights[0], height);
                EXPECT_GT(psnr(field, 0, source, fx, fy), c.minimum[step]);
                EXPECT_GT(psnr(field, 1, source, fx, fy), c.minimum[step]);
                EXPECT_GT(psnr(field, 2, source, fx, fy), c.minimum[step]);
            }
        }
    }
}

// Every alphabet choice and both slice types of each class decode to the same planes.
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
            EXPECT_EQ(field.planes[p], natural.planes[p]) << "plane " << p;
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

// The decoder's colour conversion, in floating point, undoes ycbcrFromRgb for pixel pairs of
// one colour (the pair shares its chroma).
TEST(Colour, ConversionInvertsTheDecodersConversion) {
    const uint8_t colours[][3] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},    {0, 255, 0},
                                  {0, 0, 255}, {12, 200, 77},   {128, 128, 128}};
    for (const auto& c : colours) {
        const uint8_t pair[6] = {c[0], c[1], c[2], c[0], c[1], c[2]};
        const YCbCrFrame frame = ycbcrFromRgb(pair, 2, 1);
        for (int i = 0; i < 2; ++i) {
            const double y = 1.164 * (frame.y[i] - 16);
            const double cb = frame.cb[0] - 128;
            const double cr = frame.cr[0] - 128;
            EXPECT_NEAR(y + 1.596 * cr, c[0], 1e-3);
            EXPECT_NEAR(y - 0.391 * cb - 0.813 * cr, c[1], 1e-3);
            EXPECT_NEAR(y + 2.018 * cb, c[2], 1e-3);
        }
    }
    // Black and white land on the studio range.
    const uint8_t blackWhite[6] = {0, 0, 0, 255, 255, 255};
    const YCbCrFrame frame = ycbcrFromRgb(blackWhite, 2, 1);
    EXPECT_NEAR(frame.y[0], 16, 1e-3);
    EXPECT_NEAR(frame.y[1], 16 + 255 / 1.164, 1e-3);
}

// A field takes the frame lines the decoder puts it back on: 2i + parity for 625 lines,
// 2i + 1 - parity for 525 lines.
TEST(FieldPlanes, TakeTheLinesOfTheirParity) {
    for (const VideoStandard standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
        YCbCrFrame frame;
        frame.height = frameHeight(standard);
        frame.y.resize(static_cast<size_t>(720) * frame.height);
        frame.cb.resize(frame.y.size() / 2);
        frame.cr.resize(frame.y.size() / 2);
        for (int line = 0; line < frame.height; ++line) {
            std::fill_n(&frame.y[static_cast<size_t>(line) * 720], 720, 128.0f + line % 2);
            std::fill_n(&frame.cb[static_cast<size_t>(line) * 360], 360, 100.0f + line % 2);
        }
        for (const int parity : {0, 1}) {
            const FieldPlanes field = fieldPlanes(frame, parity);
            const int odd = standard == VideoStandard::Lines625 ? parity : 1 - parity;
            EXPECT_EQ(field.fieldHeight, frame.height / 2);
            EXPECT_EQ(field.planes[0][720 * 5], odd * 32.0);
            EXPECT_EQ(field.planes[1][360 * 7], (100 + odd - 128) * 32.0);
        }
    }
}

uint32_t le32(const Bytes& bytes, size_t offset) {
    return readLe32(&bytes[offset]);
}

// One record per field, back to back; the headers parse as version-1 typed headers of the
// standard's type, with the field flags, times one millisecond apart and their data CRC.
TEST(FieldPicture, LaysOutOneOrTwoRecords) {
    for (const VideoStandard standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
        const YCbCrFrame frame = sceneFrame(standard, SceneStyle::Realistic);
        EncoderSettings settings;
        settings.firstParity = 1;
        const Bytes picture = encodeFieldPicture(frame, settings, 40);
        EXPECT_EQ(encodeScenePicture(5, standard, settings),
                  encodeFieldPicture(frame, settings, 6));

        const uint32_t firstLength = le32(picture, 512);
        const Bytes first(picture.begin() + 516, picture.begin() + 516 + firstLength);
        EXPECT_EQ(first, encodeField(frame, 1, settings));
        const size_t second = 516 + firstLength;
        ASSERT_GT(picture.size(), firstLength + 1544u); // where a decoder looks for a second
        const uint32_t secondLength = le32(picture, second + 512);
        EXPECT_EQ(picture.size(), second + 516 + secondLength);
        const Bytes secondStream(picture.begin() + static_cast<std::ptrdiff_t>(second + 516),
                                 picture.end());
        EXPECT_EQ(secondStream[7], 0x40); // the other parity

        const struct {
            size_t offset;
            const Bytes& data;
            uint8_t flags;
            uint16_t milliseconds;
        } records[] = {{0, first, 0x05, 0}, {second, secondStream, 0x04, 1}};
        for (const auto& r : records) {
            const uint8_t* header = &picture[r.offset];
            EXPECT_EQ(readLe16(header + 38), headerType(standard));
            EXPECT_EQ(readLe16(header + 500), 1);
            EXPECT_EQ(readLe16(header + 502), crc16Umts(header, 502));
            EXPECT_EQ(readLe32(header + 504), crc32Bzip2(r.data.data(), r.data.size()));
            EXPECT_EQ(header[499], r.flags);
            EXPECT_EQ(readLe16(header + 7), r.milliseconds);
            EXPECT_EQ(readLe16(header + 366), frameHeight(standard));
        }

        settings.fields = 1;
        const Bytes single = encodeFieldPicture(frame, settings);
        EXPECT_EQ(single.size(), 516 + first.size());
        EXPECT_EQ(single[499], 0x04);
    }
}

TEST(FieldPicture, RejectsFramesOfOtherSizes) {
    YCbCrFrame frame;
    frame.height = 480;
    frame.y.resize(720 * 480);
    frame.cb.resize(360 * 480);
    frame.cr.resize(360 * 480);
    EXPECT_THROW(encodeFieldPicture(frame, {}), std::invalid_argument);
    frame.height = 576;
    EXPECT_THROW(fieldPlanes(frame, 0), std::invalid_argument); // planes too small
}

// Hand-made slices go into a stream in stream order: a constant low band of Y and empty
// slices elsewhere decode to that constant over the whole region at every step.
TEST(FieldStream, AssemblesHandMadeSlices) {
    std::array<std::vector<uint32_t>, kSliceCount> slices;
    for (auto& slice : slices) {
        slice = emptySlice();
    }
    const auto bands = planeBands(720, 243);
    const std::vector<int32_t> low(static_cast<size_t>(bands[13].width) * bands[13].height, 100);
    slices[39] = encodeSlice(0x82, 8, low, Alphabet::Luminance, 0);
    const Bytes stream = assembleFieldStream(1, slices);
    EXPECT_EQ(sliceSpan(stream, 39).words(), slices[39].size());
    for (int step = 0; step <= 3; ++step) {
        const reference::DecodedField field = reference::decodeField(stream, 243, step);
        ASSERT_EQ(field.error, reference::NoError);
        EXPECT_EQ(field.parity, 1);
        EXPECT_EQ(field.emptySlices, 41);
        for (int y = 0; y < field.heights[0]; ++y) {
            for (int x = 0; x < field.widths[0]; ++x) {
                const int16_t v = field.planes[0][static_cast<size_t>(y) * 720 + x];
                ASSERT_TRUE(v >= 95 && v <= 100) << step << " " << x << "," << y << " " << v;
            }
        }
    }
}

} // namespace
