// Each deliberate damage changes only what it says and makes the reference reading fail the
// way a decoder is to fail (or, cut inside the last slice, not fail).
#include "encoder/reference_decoder.h"

#include "base/bytes.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace testkit;

// The first field of a fixed scene. Since scenes are deterministic, each test starts from the same
// bytes and can build its own copy.
Bytes sceneStream() {
    const SceneFrame scene = renderScene(3, 720, 576);
    return encodeField(ycbcrFromRgb(scene.rgb.data(), 720, 576), 0, EncoderSettings{});
}

// Compares the common length only. A changed length does not show in the count, so tests that care
// about it check the sizes as well.
size_t differingBytes(const Bytes& a, const Bytes& b) {
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

TEST(StreamCorruption, SliceSpansCoverTheStream) {
    const Bytes stream = sceneStream();
    const std::vector<SliceSpan> spans = sliceSpans(stream);
    ASSERT_EQ(spans.size(), 42u);
    // The first slice starts behind 20 bytes of header and leading words.
    EXPECT_EQ(spans.front().begin, 20u);
    for (size_t i = 0; i + 1 < spans.size(); ++i) {
        // One 32-bit sync word lies between neighbouring slices and belongs to neither span, hence
        // the step of 4 bytes.
        EXPECT_EQ(spans[i].end + 4, spans[i + 1].begin);
        EXPECT_EQ(readLe32(&stream[spans[i].end]), 0xFFFFFFFFu);
    }
    // Spans come in stream order, not by slice number: the numbers run from 0 to 41, yet slice 3
    // is stored last, with four more bytes after it.
    EXPECT_EQ(spans.back().slice, 3);
    EXPECT_EQ(spans.back().end, stream.size() - 4);
}

TEST(StreamCorruption, EachDamageFailsTheFieldAsDescribed) {
    const Bytes stream = sceneStream();
    struct Case {
        const char* name;
        std::function<Bytes(const Bytes&)> damage;
        reference::ErrorKind error;
        int slice;
    };
    // The last number is the slice the reference reading must name; -1 goes with header errors,
    // which belong to no slice. For NoError the slice is not compared.
    const Case cases[] = {
        {"parity byte", [](const Bytes& s) { return withParityByte(s, 0x42); },
         reference::BadFieldHeader, -1},
        {"second byte", [](const Bytes& s) { return withSecondHeaderByte(s, 0x01); },
         reference::BadFieldHeader, -1},
        {"cut in a middle slice", [](const Bytes& s) { return truncatedInsideSlice(s, 40); },
         reference::OutOfWords, 40},
        {"cut in the last slice", [](const Bytes& s) { return truncatedInsideSlice(s, 3); },
         reference::NoError, -1},
        {"chroma symbol 253 in Cb",
         [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 40); },
         reference::InvalidSymbol, 40},
        {"chroma symbol 253 in a luminance slice of Y",
         [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 39); },
         reference::InvalidSymbol, 39},
        {"sixteen 1-bits in Cr",
         [](const Bytes& s) {
             return withInvalidChrominanceSymbol(s, 41, InvalidSymbol::SixteenOnes);
         },
         reference::InvalidSymbol, 41},
        {"sync word in a payload", [](const Bytes& s) { return withStraySyncWord(s, 39); },
         reference::SyncInPayload, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes damaged = c.damage(stream);
        // The same damaged bytes are read at each scale step, because a reduced step may pass over
        // slices and must still report the same error.
        for (int step = 0; step <= 3; ++step) {
            const reference::DecodedField field = reference::decodeField(damaged, 288, step);
            // The damaged slices are LL bands, read at every step; a cut slice 3 is passed
            // over from step 2 on, and running out of words there is tolerated too.
            if (c.error != reference::NoError) {
                EXPECT_EQ(field.error, c.error) << "step " << step;
                EXPECT_EQ(field.errorSlice, c.slice) << "step " << step;
            } else {
                EXPECT_EQ(field.error, reference::NoError) << "step " << step;
            }
        }
    }
}

TEST(StreamCorruption, ChangesOnlyWhatItSays) {
    const Bytes stream = sceneStream();
    EXPECT_EQ(differingBytes(withParityByte(stream, 0x42), stream), 1u);
    EXPECT_EQ(withParityByte(stream, 0x42)[7], 0x42);
    EXPECT_EQ(differingBytes(withSecondHeaderByte(stream, 0x01), stream), 1u);

    // The slice needs payload words for the sync word to replace; a slice of one word would be
    // refused, as the last test shows.
    ASSERT_GT(sliceSpan(stream, 39).words(), 2u);
    const Bytes stray = withStraySyncWord(stream, 39);
    EXPECT_EQ(stray.size(), stream.size());
    // At most four, not exactly four: a byte of the overwritten word that was already 0xFF does
    // not count as different.
    EXPECT_LE(differingBytes(stray, stream), 4u);

    const Bytes invalid = withInvalidChrominanceSymbol(stream, 40);
    const SliceSpan damagedSpan = sliceSpan(invalid, 40);
    const SliceSpan original = sliceSpan(stream, 40);
    EXPECT_EQ(Bytes(invalid.begin(), invalid.begin() + static_cast<std::ptrdiff_t>(original.begin)),
              Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(original.begin)));
    // The invalid symbol may change the length of the slice, so the rest is compared from each
    // stream's own end of slice 40.
    EXPECT_EQ(Bytes(invalid.begin() + static_cast<std::ptrdiff_t>(damagedSpan.end), invalid.end()),
              Bytes(stream.begin() + static_cast<std::ptrdiff_t>(original.end), stream.end()));
    // The quantiser stays.
    EXPECT_EQ(readLe32(&invalid[damagedSpan.begin]) & 0x00FFFF00u,
              readLe32(&stream[original.begin]) & 0x00FFFF00u);

    // A cut inside the last slice keeps every slice before it whole.
    const Bytes cut = truncatedInsideSlice(stream, 3);
    const SliceSpan last = sliceSpan(stream, 3);
    EXPECT_GT(cut.size(), last.begin);
    EXPECT_LT(cut.size(), last.end);
    // The cut stream must be an unchanged prefix of the whole one, with nothing appended or
    // patched after the cut.
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut.size())), cut);
}

TEST(StreamCorruption, RefusesWhatTheStreamCannotGive) {
    EncoderSettings settings;
    settings.coded.fill(false); // every slice empty: one word each
    const SceneFrame scene = renderScene(0, 720, 486);
    const Bytes empty = encodeField(ycbcrFromRgb(scene.rgb.data(), 720, 486), 0, settings);
    // A slice of a single word has no inside to cut and no payload word to replace, so both calls
    // must throw instead of returning an undamaged stream.
    EXPECT_THROW(truncatedInsideSlice(empty, 40), std::invalid_argument);
    EXPECT_THROW(withStraySyncWord(empty, 40), std::invalid_argument);
    // Twelve bytes end before the first slice could begin at byte 20.
    EXPECT_THROW(sliceSpans(Bytes(12, 0)), std::invalid_argument);
    EXPECT_THROW(sliceSpan(empty, 42), std::invalid_argument);
}

} // namespace
