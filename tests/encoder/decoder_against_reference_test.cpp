// The field codec's plain core against the reference reading of the stream: pictures of every
// scene style, alphabet choice and quantiser setting (every kind of code, escape and run, and
// the long codes of each table), both standards, every scale step, one field and two fields on
// one and on two threads, come out as the reference's planes turned into colour, byte for
// byte; damaged streams fail with the reference's error kind and slice.
#include "encoder/reference_decoder.h"

#include "decode/colour_conversion.h"
#include "decode/field_codec.h"
#include "decode/field_codec_core.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace testkit;

// One way of producing a test stream: the picture style and the encoder settings that go with it.
// The name serves only in trace messages.
struct Material {
    std::string name;
    SceneStyle style;
    EncoderSettings settings;
};

// The settings are built by copying, so order matters: chrominanceEverywhere is taken from fine
// after its quantisers are set and keeps them, while luminanceEverywhere starts from the defaults
// and gets a uniform quantiser of 3.
std::vector<Material> materials() {
    EncoderSettings fine;
    fine.quantiser = EncoderSettings::fineQuantisers();
    EncoderSettings chrominanceEverywhere = fine;
    chrominanceEverywhere.alphabet = AlphabetChoice::Chrominance;
    EncoderSettings luminanceEverywhere;
    luminanceEverywhere.alphabet = AlphabetChoice::Luminance;
    luminanceEverywhere.quantiser = EncoderSettings::uniformQuantisers(3);
    return {{"smooth, typical", SceneStyle::Smooth, EncoderSettings{}},
            {"realistic, fine", SceneStyle::Realistic, fine},
            {"detailed, typical", SceneStyle::Detailed, EncoderSettings{}},
            {"detailed, chrominance alphabet", SceneStyle::Detailed, chrominanceEverywhere},
            {"detailed, luminance alphabet, Q 3", SceneStyle::Detailed, luminanceEverywhere}};
}

// Renders the same scene number each time, so the materials differ only in style and encoder
// settings, and two fields encoded from one frame belong to one picture.
YCbCrFrame frameOf(SceneStyle style, VideoStandard standard) {
    const SceneFrame scene = renderScene(9, kFrameWidth, frameHeight(standard), style);
    return ycbcrFromRgb(scene.rgb.data(), scene.width, scene.height);
}

// The outcome of one decode. params holds raw pointers: output points into the vector beside it,
// and the field pointers into the caller's streams. Moving a Decoded keeps the vector's buffer and
// so the output pointer, but a copy's params would still point at the original's buffer.
struct Decoded {
    fieldcodec::FieldCodecParams params;
    std::vector<uint8_t> output;
    bool ok = false;
};

// Decodes one field, or two when second is not null. The codec is static, so one object serves all
// calls in this program, and each decode follows whatever standard, step or failed stream came
// before it.
Decoded decodeWithPlainCore(const Bytes& first, const Bytes* second, VideoStandard standard,
                            int step) {
    static fieldcodec::FieldCodec codec;
    Decoded d;
    // Zero-filled afresh for each call, so rows left by an earlier decode cannot pass for rows
    // written by this one.
    d.output.assign(768 * 576 * 3, 0);
    d.params.frameHeight = frameHeight(standard);
    d.params.step = step;
    d.params.firstField = first.data();
    d.params.firstLength = first.size();
    if (second != nullptr) {
        d.params.secondField = second->data();
        d.params.secondLength = second->size();
    }
    d.params.output = d.output.data();
    d.params.outputCapacity = d.output.size();
    d.params.lineDoubling = false;
    d.ok = codec.decode(d.params, fieldcodec::plainCore());
    return d;
}

// Expects the rows of a field in the output as the reference's planes convert them: at step 0
// on the display lines of the field's parity, else on consecutive rows.
void expectFieldRows(const Decoded& d, const reference::DecodedField& field, int step,
                     VideoStandard standard) {
    const int width = kFrameWidth >> step;
    const int offset = standard == VideoStandard::Lines525 ? 1 - field.parity : field.parity;
    // rowLength is the distance between rows in pixels and may differ from the picture width; only
    // the first width pixels of a row are compared.
    const size_t rowBytes = static_cast<size_t>(d.params.rowLength) * 3;
    // The reference field may have more rows than the output shows; those beyond the output height
    // are not compared.
    const int rows = std::min(field.heights[0], d.params.outputHeight);
    std::vector<uint8_t> expected(static_cast<size_t>(width) * 3);
    for (int i = 0; i < rows; ++i) {
        const auto row = [&](int p) {
            // Rows are planeWidths apart, which need not equal the width decoded at this step.
            return field.planes[p].data() + static_cast<size_t>(i) * field.planeWidths[p];
        };
        fieldcodec::convertRowFloat(row(0), row(1), row(2), expected.data(), width);
        const int line = step == 0 ? 2 * i + offset : i;
        const uint8_t* got = d.output.data() + (d.params.outputHeight - 1 - line) * rowBytes;
        // A failed ASSERT ends only this helper; the calling test goes on with its next step.
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), got)) << "field row " << i;
    }
}

TEST(DecoderAgainstReference, PlainCoreGivesTheReferencePlanesAtEveryStep) {
    for (const Material& m : materials()) {
        for (const VideoStandard standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
            const YCbCrFrame frame = frameOf(m.style, standard);
            // Encoded once for all four steps, since the scale step is a choice of the decoder and
            // not part of the stream.
            const Bytes stream = encodeField(frame, 1, m.settings);
            for (int step = 0; step <= 3; ++step) {
                SCOPED_TRACE(m.name + (standard == VideoStandard::Lines525 ? ", 525" : ", 625") +
                             ", step " + std::to_string(step));
                const reference::DecodedField field =
                    reference::decodeField(stream, fieldHeight(standard), step);
                ASSERT_EQ(field.error, reference::NoError);
                const Decoded d = decodeWithPlainCore(stream, nullptr, standard, step);
                ASSERT_TRUE(d.ok);
                ASSERT_EQ(d.params.outputWidth, kFrameWidth >> step);
                expectFieldRows(d, field, step, standard);
            }
        }
    }
}

// The fields have parities 0 and 1, so at step 0 they interleave on even and odd lines of one
// output. Checking both against the same decode shows that neither overwrites the other, with one
// thread or two.
TEST(DecoderAgainstReference, BothFieldsOnOneAndOnTwoThreads) {
    const int threadsBefore = fieldcodec::decodeThreads();
    for (const Material& m : materials()) {
        const YCbCrFrame frame = frameOf(m.style, VideoStandard::Lines625);
        const Bytes first = encodeField(frame, 0, m.settings);
        const Bytes second = encodeField(frame, 1, m.settings);
        // The expected planes do not depend on the thread count, so the reference runs once per
        // material.
        const reference::DecodedField fields[2] = {reference::decodeField(first, 288, 0),
                                                   reference::decodeField(second, 288, 0)};
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(m.name + ", " + std::to_string(threads) + " threads");
            fieldcodec::setDecodeThreads(threads);
            const Decoded d = decodeWithPlainCore(first, &second, VideoStandard::Lines625, 0);
            ASSERT_TRUE(d.ok);
            expectFieldRows(d, fields[0], 0, VideoStandard::Lines625);
            expectFieldRows(d, fields[1], 0, VideoStandard::Lines625);
        }
    }
    // The thread count is a setting outside this test, so the earlier value is put back for the
    // tests that follow.
    fieldcodec::setDecodeThreads(threadsBefore);
}

TEST(DecoderAgainstReference, DamagedStreamsFailWhereTheReferenceFails) {
    const YCbCrFrame frame = frameOf(SceneStyle::Detailed, VideoStandard::Lines625);
    const Bytes stream = encodeField(frame, 0, EncoderSettings{});
    // The index in this list is what the trace reports as the damage number. Slices 39 to 41 are
    // the low bands of the three planes, and a slice number modulo 3 gives its plane, so the
    // invalid chrominance symbols go into slices 40, 1 and 41, which belong to planes 1, 1 and 2.
    const std::function<Bytes(const Bytes&)> damages[] = {
        [](const Bytes& s) { return withParityByte(s, 0x42); },
        [](const Bytes& s) { return truncatedInsideSlice(s, 40); },
        [](const Bytes& s) { return truncatedInsideSlice(s, 0); },
        [](const Bytes& s) { return truncatedInsideSlice(s, 3); },
        [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 40); },
        [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 1); },
        [](const Bytes& s) {
            return withInvalidChrominanceSymbol(s, 41, InvalidSymbol::SixteenOnes);
        },
        [](const Bytes& s) { return withStraySyncWord(s, 39); },
        [](const Bytes& s) { return withStraySyncWord(s, 0); },
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        const Bytes damaged = damages[i](stream);
        for (int step = 0; step <= 3; ++step) {
            SCOPED_TRACE("damage " + std::to_string(i) + ", step " + std::to_string(step));
            const reference::DecodedField field = reference::decodeField(damaged, 288, step);
            const Decoded d = decodeWithPlainCore(damaged, nullptr, VideoStandard::Lines625, step);
            // The reference decides whether damage matters at this step. Where it still reads the
            // stream, the decoder must succeed too and give the same rows.
            if (field.error == reference::NoError) {
                ASSERT_EQ(d.params.errorCode, fieldcodec::kSuccess);
                expectFieldRows(d, field, step, VideoStandard::Lines625);
                continue;
            }
            // The two error enumerations are separate types compared by number, so their
            // enumerators must keep matching values.
            EXPECT_EQ(static_cast<int>(d.params.error.kind), static_cast<int>(field.error));
            // A bad header concerns the whole field and not one slice, so only the error kind is
            // compared for it.
            if (field.error != reference::BadFieldHeader) {
                EXPECT_EQ(d.params.errorCode, fieldcodec::kFieldFailed);
                EXPECT_EQ(d.params.error.slice, field.errorSlice);
            }
        }
    }
}

} // namespace
