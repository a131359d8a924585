/*
 * Encodes synthetic scenes into field streams, wraps them in picture records, decodes them and
 * checks the pixels, the crop window, the scale step and the reported errors. One decoder lives
 * through each test, so a test can decode a known picture first and then see what a damaged one
 * leaves of it. Damage is made either by patching words of a finished record or by altering the
 * stream before it is wrapped. Most image checks compare the whole buffer byte for byte; only the
 * round trip measures against the scene itself. The forced core and the thread count are set
 * through free functions, not on the decoder, so they have to be put back after use.
 */
#include "decode/field_codec_decoder.h"

#include "base/bytes.h"
#include "base/rgb_image.h"
#include "header/picture_header.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using testkit::Bytes;
using testkit::VideoStandard;

// Clears the slot first because the fixture reuses one slot for all decodes of a test. The picture
// goes in as one piece, so the second pointer and length are empty.
void fillSlot(CompressedPicture& picture, const Bytes& bytes) {
    picture.bytes.clear();
    picture.bytes.append(bytes.data(), static_cast<int64_t>(bytes.size()), nullptr, 0);
    picture.valid = true;
}

// GoogleTest builds a new fixture for each test, so decoder, header and input start fresh each
// time, while several decodes inside one test share them.
class FieldCodecDecoderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(decoder.init());
        // One fixed core makes the byte-for-byte comparisons independent of the processor. The
        // round-trip test overrides this choice itself.
        fieldcodec::forceFieldCodecCore(fieldcodec::CoreKind::Plain);
    }
    // Runs even when an ASSERT has ended the test early, so a forced core does not carry over into
    // later tests.
    void TearDown() override { fieldcodec::forceFieldCodecCore(fieldcodec::CoreKind::Simd); }

    // Decodes at the given step; the header is parsed from the picture itself.
    bool decode(const Bytes& picture, int step) {
        // A step of 0 or more is taken as given, so the zero width and height play no part in
        // choosing it. Only a negative step selects by width.
        decoder.setOutputSize(step, 0, 0);
        // Parsing again before each decode matters because decoding can mark the header as
        // modified, as the checksum test shows.
        header.parse(picture.data(), picture.size());
        fillSlot(input, picture);
        return decoder.decode(input, header);
    }

    // The whole decoded buffer as the rows of the picture (rowLength apart).
    Bytes rows() const {
        // The qualified call bypasses the override in FieldCodecDecoder, whose pointer starts at
        // the crop window, and gives the start of the buffer. The cast is there because rows() is
        // const.
        auto* self = const_cast<FieldCodecDecoder*>(&decoder);
        const uint8_t* base = self->PictureDecoder::pixels();
        // Takes 576 rows whatever the picture's height, so comparisons also cover rows below a
        // smaller picture. The size follows rowLength: at step 3 it is 92 * 3 * 576 = 158976
        // bytes, so results of different steps can never compare equal.
        return {base, base + static_cast<size_t>(decoder.rowLength()) * 3 * 576};
    }

    FieldCodecDecoder decoder;
    PictureHeader header;
    CompressedPicture input;
};

// The default frame 3 must stay the same as the one the round-trip test renders as its reference,
// or that test would compare two different scenes.
Bytes pictureOf(VideoStandard standard, testkit::SceneStyle style, int fields, bool fine = false,
                int frame = 3) {
    const int height = testkit::frameHeight(standard);
    const auto scene = testkit::renderScene(frame, 720, height, style);
    const auto ycbcr = testkit::ycbcrFromRgb(scene.rgb.data(), 720, height);
    testkit::EncoderSettings settings;
    settings.fields = fields;
    if (fine) {
        settings.quantiser = testkit::EncoderSettings::fineQuantisers();
    }
    return testkit::encodeFieldPicture(ycbcr, settings);
}

// Luma of the scene averaged over the block that one decoded pixel stands for (at step s:
// 2^s columns of one field's lines, 2^(s-1) of them, or the frame lines at step 0).
double sceneLuma(const testkit::SceneFrame& scene, int step, int x, int row, int height) {
    // At step 2 one decoded pixel covers 4 columns and 2 field lines. Step 0 needs its own case
    // for the lines, since a shift by step - 1 would be negative.
    const int columns = 1 << step;
    const int lines = step == 0 ? 1 : 1 << (step - 1);
    double sum = 0;
    int n = 0;
    for (int j = 0; j < lines; ++j) {
        // Stored row `row` of a bottom-up picture is display line height - 1 - row; at
        // steps >= 1 its lines are field 0's lines 2 (line * lines + j).
        const int display = height - 1 - row;
        const int frameLine = step == 0 ? display : 2 * (display * lines + j);
        for (int i = 0; i < columns; ++i) {
            // The scene is stored as R, G, B, while the decoder's output is B, G, R. The luma
            // weights are therefore applied in the opposite order in the round-trip test.
            const uint8_t* p =
                &scene.rgb[(static_cast<size_t>(frameLine) * 720 + x * columns + i) * 3];
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++n;
        }
    }
    return sum / n;
}

TEST_F(FieldCodecDecoderTest, SmoothSceneRoundTripsAtEveryStepWithBothCores) {
    for (const auto kind : {fieldcodec::CoreKind::Plain, fieldcodec::CoreKind::Simd}) {
        fieldcodec::forceFieldCodecCore(kind);
        for (const auto standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
            const int height = testkit::frameHeight(standard);
            const auto scene = testkit::renderScene(3, 720, height, testkit::SceneStyle::Smooth);
            const auto picture = pictureOf(standard, testkit::SceneStyle::Smooth, 2, true);
            for (int step = 0; step < 4; ++step) {
                ASSERT_TRUE(decode(picture, step));
                ASSERT_EQ(decoder.lastErrorCode(), fieldcodec::kSuccess);
                // This is the picture's width, not the distance between rows: step 3 has 90
                // columns but a rowLength of 92, so pixels must be addressed through rowLength.
                const int w = 720 >> step;
                const int h = step == 0 ? height : height >> step;
                const Bytes all = rows();
                double squared = 0;
                int count = 0;
                // Leave out a margin where the reference's box average and the wavelet's low
                // pass differ most (the picture edges).
                for (int row = 2; row < h - 2; ++row) {
                    for (int x = 2; x < w - 2; ++x) {
                        const uint8_t* p =
                            &all[(static_cast<size_t>(row) * decoder.rowLength() + x) * 3];
                        const double luma = 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
                        // Passes the reduced height h, because sceneLuma flips the row within the
                        // decoded picture and scales to frame lines afterwards.
                        const double error = luma - sceneLuma(scene, step, x, row, h);
                        squared += error * error;
                        ++count;
                    }
                }
                // The limit of 38 dB allows a mean squared error of about 10.3, or roughly 3.2
                // grey levels. An exact match would divide by zero and give infinity, which still
                // passes.
                const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / count));
                EXPECT_GT(psnr, 38.0)
                    << "step " << step << " 525 " << (standard == VideoStandard::Lines525)
                    << " core " << static_cast<int>(kind);
            }
        }
    }
}

TEST_F(FieldCodecDecoderTest, CropWindowOfEachStep) {
    const auto picture625 = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 1);
    const auto picture525 = pictureOf(VideoStandard::Lines525, testkit::SceneStyle::Smooth, 1);
    struct Case {
        bool is525;
        int step, left, top, width, height, rowLength;
    };
    // The windows are written out because they are not simply the step-0 window shifted down: 684
    // >> 3 is 85 but the width is 84, and 700 >> 2 is 175 but the width is 173.
    const Case cases[] = {
        {false, 0, 12, 6, 684, 568, 720}, {false, 1, 6, 3, 342, 284, 360},
        {false, 2, 3, 1, 171, 142, 180},  {false, 3, 2, 1, 84, 70, 92},
        {true, 0, 8, 2, 700, 482, 720},   {true, 1, 4, 1, 350, 241, 360},
        {true, 2, 3, 0, 173, 120, 180},   {true, 3, 2, 0, 86, 59, 92},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(decode(c.is525 ? picture525 : picture625, c.step));
        EXPECT_EQ(decoder.width(), c.width);
        EXPECT_EQ(decoder.height(), c.height);
        EXPECT_EQ(decoder.rowLength(), c.rowLength);
        EXPECT_EQ(decoder.rowLength() % 4, 0);
        // The offset is in bytes. For 625 lines at step 3 it is (1 * 92 + 2) * 3 = 282. As the
        // rows are stored bottom-up, top counts from the lowest displayed line.
        EXPECT_EQ(decoder.pixels() - decoder.PictureDecoder::pixels(),
                  (c.top * c.rowLength + c.left) * 3);
        EXPECT_EQ(decoder.formatFlags(), RgbImage::BottomUp);
    }
}

// No picture is decoded here: setOutputSize alone must provide a cleared buffer and a usable
// window. Its rows are 768 pixels apart, against 720 after decoding at step 0.
TEST_F(FieldCodecDecoderTest, StartsWithABlackFrame) {
    decoder.setOutputSize(0, 720, 576);
    EXPECT_EQ(decoder.rowLength(), 768);
    EXPECT_EQ(rows(), Bytes(768 * 576 * 3, 0));
    EXPECT_EQ(decoder.width(), 684);
    EXPECT_EQ(decoder.height(), 568);
}

TEST_F(FieldCodecDecoderTest, AutomaticStepByWidth) {
    // The limits are 360, 180 and 90, the picture's 720 columns halved once, twice and three
    // times. A width equal to a limit keeps the finer step: 360 gives 0 and 359 gives 1.
    const int cases[][2] = {{720, 0}, {700, 0}, {360, 0}, {359, 1}, {180, 1}, {179, 2},
                            {90, 2},  {89, 3},  {64, 3},  {0, 3},   {2000, 0}};
    for (const auto& c : cases) {
        decoder.setOutputSize(-1, c[0], 48);
        EXPECT_EQ(decoder.scaleStep(), c[1]) << c[0];
    }
    // An explicit step wins over the width, which would have given 0 here. A step above 3 is then
    // held to 3.
    decoder.setOutputSize(2, 720, 576);
    EXPECT_EQ(decoder.scaleStep(), 2);
    decoder.setOutputSize(4, 64, 48);
    EXPECT_EQ(decoder.scaleStep(), 3);
}

TEST_F(FieldCodecDecoderTest, PictureWithoutDataShowsThePlaceholder) {
    const auto picture = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 1);
    // The length word occupies bytes 512 to 515, so 515 bytes cut off its last byte and leave no
    // field data at all.
    ASSERT_TRUE(decode(Bytes(picture.begin(), picture.begin() + 515), 0));
    EXPECT_EQ(decoder.rowLength(), 768);
    const Bytes all = rows();
    // Gradient: the rows differ from top to bottom, and the whole buffer is written.
    EXPECT_NE(std::memcmp(&all[0], &all[575 * 768 * 3], 768 * 3), 0);
    EXPECT_NE(all[0], all[767 * 3]);
}

TEST_F(FieldCodecDecoderTest, ChecksumMismatchMarksTheHeaderAndStillShowsThePicture) {
    auto picture = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 1);
    ASSERT_TRUE(decode(picture, 1));
    EXPECT_FALSE(header.modified);
    const Bytes good = rows();
    // Flipping the lowest bit guarantees a value that differs from the right one, whatever that
    // is.
    writeLe32(&picture[504], readLe32(&picture[504]) ^ 1); // a wrong stored checksum
    // The header check of a version-1 header covers offsets 0..501 only.
    ASSERT_TRUE(decode(picture, 1));
    EXPECT_TRUE(header.modified);
    EXPECT_EQ(rows(), good);
}

TEST_F(FieldCodecDecoderTest, StoredLengthsBeyondThePictureAreCut) {
    const auto two = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 2);
    ASSERT_TRUE(decode(two, 0));
    const Bytes full = rows();

    // The second record's length word claims far more than follows it.
    const size_t secondOffset = 516 + readLe32(&two[512]);
    auto longSecond = two;
    // A record is 512 header bytes, a 4-byte length and the stream, so the second one begins at
    // 516 plus the first length, and its own length word lies 512 further on.
    writeLe32(&longSecond[secondOffset + 512], 0x7FFFFFFF);
    ASSERT_TRUE(decode(longSecond, 0));
    EXPECT_EQ(rows(), full);

    // A single record whose length word is too large decodes from the bytes present.
    const auto one = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 1);
    ASSERT_TRUE(decode(one, 0));
    const Bytes single = rows();
    auto longFirst = one;
    // Negative if read as signed, and it wraps if added in 32 bits: 0xFFFFFFF0 + 516 gives 500,
    // which would look like an end inside the picture. The length has to be compared without such
    // a sum.
    writeLe32(&longFirst[512], 0xFFFFFFF0);
    ASSERT_TRUE(decode(longFirst, 0));
    EXPECT_EQ(rows(), single);
}

TEST_F(FieldCodecDecoderTest, RejectedStreamKeepsThePreviousPictureAndItsWindow) {
    const auto good = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Realistic, 1);
    ASSERT_TRUE(decode(good, 3));
    const Bytes before = rows();
    const uint8_t* window = decoder.pixels();

    // Takes the bare stream out of the record, so that it can be damaged and wrapped again under
    // another header.
    const size_t length = readLe32(&good[512]);
    const Bytes stream(good.begin() + 516, good.begin() + 516 + length);
    const auto bad =
        testkit::fieldRecord(testkit::fieldCodecHeader(VideoStandard::Lines525, 0, 0, 2, 0),
                             testkit::withSecondHeaderByte(stream, 1));
    // The rejected picture differs from the shown one in both step and line standard. If either
    // were taken over before the rejection, the window would change: 525 lines at step 3 would be
    // 86 wide instead of 84.
    EXPECT_TRUE(decode(bad, 0));
    EXPECT_EQ(decoder.lastErrorCode(), fieldcodec::kNoField);
    // The decoder still returns its buffer, and says that it holds no picture of this one.
    EXPECT_EQ(decoder.damage(), PictureDamage::Rejected);
    EXPECT_EQ(rows(), before);
    // Still the step-3, 625-line picture's window.
    EXPECT_EQ(decoder.pixels(), window);
    EXPECT_EQ(decoder.width(), 84);
    EXPECT_EQ(decoder.rowLength(), 92);
}

// The function receives an intact stream and returns a damaged copy. If shown is set, the test
// also expects damage() to report None, otherwise Rejected.
struct EncoderCorruption {
    const char* name;
    std::function<Bytes(const Bytes&)> damage;
    bool shown; // the field still decodes
    fieldcodec::ErrorKind kind;
};

TEST_F(FieldCodecDecoderTest, EncoderCorruptions) {
    using testkit::withInvalidChrominanceSymbol;
    // Where a cut falls decides the outcome: in the last slice the field is still shown and no
    // error is reported, in a middle slice the whole field is rejected.
    const EncoderCorruption cases[] = {
        {"parity byte", [](const Bytes& s) { return testkit::withParityByte(s, 0x42); }, false,
         fieldcodec::ErrorKind::BadFieldHeader},
        {"second byte", [](const Bytes& s) { return testkit::withSecondHeaderByte(s, 0x01); },
         false, fieldcodec::ErrorKind::BadFieldHeader},
        {"cut in the last slice",
         [](const Bytes& s) { return testkit::truncatedInsideSlice(s, 3); }, true,
         fieldcodec::ErrorKind::None},
        {"cut in a middle slice",
         [](const Bytes& s) { return testkit::truncatedInsideSlice(s, 1); }, false,
         fieldcodec::ErrorKind::OutOfWords},
        {"invalid chrominance symbol",
         [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 19); }, false,
         fieldcodec::ErrorKind::InvalidSymbol},
        {"sixteen 1-bits",
         [](const Bytes& s) {
             return withInvalidChrominanceSymbol(s, 19, testkit::InvalidSymbol::SixteenOnes);
         },
         false, fieldcodec::ErrorKind::InvalidSymbol},
        {"stray sync word", [](const Bytes& s) { return testkit::withStraySyncWord(s, 0); }, false,
         fieldcodec::ErrorKind::SyncInPayload},
    };
    const int height = 576;
    const auto scene = testkit::renderScene(5, 720, height);
    const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, height);
    testkit::EncoderSettings settings;
    const Bytes stream = testkit::encodeField(frame, 0, settings);
    const auto previous = pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 1);
    for (const auto& c : cases) {
        // Each case starts from the same good picture, of another scene than the damaged stream,
        // so a field that is shown must change the buffer and a rejected one must leave it as it
        // was.
        ASSERT_TRUE(decode(previous, 0));
        const Bytes before = rows();
        const auto picture = testkit::fieldRecord(
            testkit::fieldCodecHeader(VideoStandard::Lines625, 0, 0, 1, 0), c.damage(stream));
        EXPECT_TRUE(decode(picture, 0)) << c.name;
        EXPECT_EQ(decoder.lastError().kind, c.kind) << c.name;
        EXPECT_EQ(rows() != before, c.shown) << c.name;
        EXPECT_EQ(decoder.damage(), c.shown ? PictureDamage::None : PictureDamage::Rejected)
            << c.name;
    }
}

// A pair whose second field is rejected comes out as its first field alone, exactly as that
// field decodes on its own, and is marked; a rejected first field rejects the pair.
TEST_F(FieldCodecDecoderTest, RejectedSecondFieldLeavesTheFirstFieldAlone) {
    const auto scene = testkit::renderScene(6, 720, 576);
    const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
    const testkit::EncoderSettings settings;
    const Bytes first = testkit::encodeField(frame, 0, settings);
    const Bytes second = testkit::encodeField(frame, 1, settings);
    const auto record = [](const Bytes& stream, uint8_t flags, uint16_t ms) {
        return testkit::fieldRecord(
            testkit::fieldCodecHeader(VideoStandard::Lines625, flags, ms, 1, 0), stream);
    };
    const auto pair = [&](const Bytes& one, const Bytes& two) {
        // Both records carry the field-picture flag, but only the first has the first-field flag.
        // They are simply joined, the second found through the length of the first.
        Bytes picture = record(one, testkit::kFirstFieldFlag | testkit::kFieldPictureFlag, 0);
        const Bytes partner = record(two, testkit::kFieldPictureFlag, 1);
        picture.insert(picture.end(), partner.begin(), partner.end());
        return picture;
    };
    // The reference is the first field as a picture of its own. It fills the full window height,
    // which is why the pair below must still report 568 lines.
    ASSERT_TRUE(decode(record(first, 0, 0), 0));
    ASSERT_EQ(decoder.damage(), PictureDamage::None);
    const Bytes alone = rows();
    for (const auto& damaged :
         {testkit::truncatedInsideSlice(second, 20), testkit::withStraySyncWord(second, 0),
          testkit::withParityByte(second, 0x42)}) {
        // Another picture first, so that no line of it may stay.
        ASSERT_TRUE(decode(pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 2), 0));
        ASSERT_TRUE(decode(pair(first, damaged), 0));
        EXPECT_EQ(decoder.damage(), PictureDamage::SecondField);
        EXPECT_EQ(rows(), alone);
        EXPECT_EQ(decoder.height(), 568);
    }
    // The second field is intact here, yet it does not stand in for a rejected first one.
    ASSERT_TRUE(decode(pair(testkit::withSecondHeaderByte(first, 1), second), 0));
    EXPECT_EQ(decoder.damage(), PictureDamage::Rejected);
    // At a reduced step the second field is not read: nothing of it is shown or marked.
    ASSERT_TRUE(decode(pair(first, testkit::truncatedInsideSlice(second, 20)), 1));
    EXPECT_EQ(decoder.damage(), PictureDamage::None);
}

} // namespace

// Two fields of the same parity write the same lines, the second over the first: the other
// lines are those of the second field line-doubled, never those of the picture decoded before,
// on one thread and on two.
TEST_F(FieldCodecDecoderTest, TwoFieldsOfOneParityLeaveNothingOfThePictureBefore) {
    const testkit::EncoderSettings settings;
    // The field index is fixed at 0, which gives both fields the same parity. The different scene
    // frames make it visible which of them ended up in the buffer.
    const auto fieldOf = [&](int sceneFrame) {
        const auto scene = testkit::renderScene(sceneFrame, 720, 576);
        return testkit::encodeField(testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576), 0, settings);
    };
    const Bytes first = fieldOf(2);
    const Bytes second = fieldOf(9);
    const auto record = [](const Bytes& stream, uint8_t flags, uint16_t ms) {
        return testkit::fieldRecord(
            testkit::fieldCodecHeader(VideoStandard::Lines625, flags, ms, 1, 0), stream);
    };
    ASSERT_TRUE(decode(record(second, 0, 0), 0));
    const Bytes secondAlone = rows();
    Bytes pair = record(first, testkit::kFirstFieldFlag | testkit::kFieldPictureFlag, 0);
    const Bytes partner = record(second, testkit::kFieldPictureFlag, 1);
    pair.insert(pair.end(), partner.begin(), partner.end());
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        fieldcodec::setDecodeThreads(threads);
        // A two-field picture writes both sets of lines, so any line the pair failed to write
        // would keep this other scene and break the comparison.
        ASSERT_TRUE(decode(pictureOf(VideoStandard::Lines625, testkit::SceneStyle::Smooth, 2), 0));
        ASSERT_TRUE(decode(pair, 0));
        EXPECT_EQ(rows(), secondAlone);
    }
    // The fixture does not restore the thread count, so the test sets it back to two for those
    // that follow.
    fieldcodec::setDecodeThreads(2);
}
