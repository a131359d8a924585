/*
 * Sends compressed picture records through the decode pipeline and checks the image, or the
 * refusal, that comes out. A test initialises a decoder, registers it under a number and starts
 * the pipeline; from then on each picture is one submitPicture() followed by one decodeNext(). The
 * image only points at its pixels, so they are compared or copied before the next picture is
 * decoded. JPEG and field codec records are covered, as are records that no registered decoder
 * takes. The last test calls a decoder directly, without a pipeline, to check the gradient of the
 * decoder base.
 */
#include "decode/decode_pipeline.h"

#include "base/bytes.h"
#include "decode/field_codec_decoder.h"
#include "decode/jpeg_memory.h"
#include "decode/jpeg_picture_decoder.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testkit::Bytes;

// A negative lengthWord stores the JPEG's true size; any other value is stored as given, so a
// record can claim a length that differs from its data.
Bytes jpegRecord(const Bytes& jpeg, int32_t lengthWord = -1) {
    testkit::EarlyHeaderSpec spec;
    return testkit::pictureRecordWithLength(
        testkit::earlyHeader(spec), jpeg,
        lengthWord < 0 ? static_cast<int32_t>(jpeg.size()) : lengthWord, 516 + jpeg.size());
}

class Pipeline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(jpeg.init());
        pipeline.registerDecoder(3, &jpeg);
        pipeline.registerDecoder(7, &jpeg); // ignored
        pipeline.startPipeline();
    }

    // Takes one picture through the slot. The slot must be empty afterwards whether decoding
    // worked or not; the result is returned unchecked because some tests expect a refusal.
    bool decode(const Bytes& record, RgbImage& image) {
        EXPECT_TRUE(pipeline.submitPicture(1, record.data(), record.size()));
        EXPECT_TRUE(pipeline.hasPendingPicture());
        const bool result = pipeline.decodeNext(image);
        EXPECT_FALSE(pipeline.hasPendingPicture());
        return result;
    }

    // Declared before the pipeline so that it is destroyed after it: the pipeline holds its
    // address.
    JpegPictureDecoder jpeg;
    DecodePipeline pipeline;
};

TEST_F(Pipeline, JpegComesOutBlueGreenRedBottomRowFirst) {
    struct Case {
        int width, height;
    };
    // 62 is not a multiple of 4, so its rows are padded to 64 pixels and a mix-up of width and row
    // length shows. The odd height 33 has a middle row that flipping leaves in place.
    for (const Case& c : {Case{720, 288}, Case{62, 33}}) {
        const Bytes stream =
            testkit::encodeJpeg(testkit::colourBarsRgb(c.width, c.height), c.width, c.height, 95);
        // libjpeg's own output, red-green-blue and top row first, as the reference.
        std::vector<uint8_t> reference(static_cast<size_t>((c.width + 3) & ~3) * c.height * 3);
        JpegDecodeResult size;
        ASSERT_TRUE(decodeJpegFromMemory(stream.data(), stream.size(), reference.data(),
                                         reference.size(), size));
        RgbImage image;
        ASSERT_TRUE(decode(jpegRecord(stream), image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.rowLength % 4, 0);
        EXPECT_GE(image.rowLength, image.width);
        EXPECT_EQ(image.formatFlags, RgbImage::BottomUp | RgbImage::FieldPicture);
        for (int row = 0; row < c.height; ++row) {
            // Row 0 of the image is the picture's bottom row, so it is compared with reference row
            // height - 1. Each side steps by its own row length.
            const uint8_t* got = image.pixels + row * image.bytesPerRow();
            const uint8_t* want =
                &reference[static_cast<size_t>((c.height - 1 - row) * size.rowLength * 3)];
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(got[x * 3], want[x * 3 + 2]) << row << "," << x;
                ASSERT_EQ(got[x * 3 + 2], want[x * 3]) << row << "," << x;
            }
        }
    }
}

TEST_F(Pipeline, JpegCapacityIsTheBufferSize) {
    RgbImage image;
    // 768 x 384 x 3 = 884736 bytes are accepted; one row more makes 887040 and is refused.
    const Bytes fits = testkit::encodeJpeg(Bytes(768 * 384 * 3, 90), 768, 384, 50);
    EXPECT_TRUE(decode(jpegRecord(fits), image));
    const Bytes tooTall = testkit::encodeJpeg(Bytes(768 * 385 * 3, 90), 768, 385, 50);
    EXPECT_FALSE(decode(jpegRecord(tooTall), image));
    // Narrower than the 768 accepted above, but refused for its total of 1244160 bytes.
    const Bytes tooWide = testkit::encodeJpeg(Bytes(720 * 576 * 3, 90), 720, 576, 50);
    EXPECT_FALSE(decode(jpegRecord(tooWide), image));
    // 766 x 3 x 385 = 884730 bytes fit, although the rows padded to 768 pixels take more.
    const Bytes padded = testkit::encodeJpeg(Bytes(766 * 385 * 3, 90), 766, 385, 50);
    // Padded to 768 pixels these rows take 887040 bytes, as many as the refused tooTall, so the
    // limit is checked against the unpadded width. It also shows that a refusal does not stop
    // later pictures.
    ASSERT_TRUE(decode(jpegRecord(padded), image));
    EXPECT_EQ(image.width, 766);
    EXPECT_EQ(image.rowLength, 768);
    EXPECT_EQ(image.height, 385);
}

// Both records' data lengths are signed: a negative one means no data, not the rest of the
// picture.
TEST(PipelineFieldCodec, NegativeDataLengthMeansNoData) {
    FieldCodecDecoder decoder;
    ASSERT_TRUE(decoder.init());
    DecodePipeline pipeline;
    pipeline.registerDecoder(2, &decoder);
    pipeline.startPipeline();
    // Copies the pixels out, since the next decode reuses the decoder's buffer. decodeNext() has
    // to return true even for the rejected picture, which shows only as missing pixels and in
    // damage().
    const auto decodeOnce = [&](const Bytes& record) {
        RgbImage image;
        EXPECT_TRUE(pipeline.submitPicture(1, record.data(), record.size()));
        EXPECT_TRUE(pipeline.decodeNext(image));
        return image.pixels == nullptr
                   ? Bytes()
                   : Bytes(image.pixels, image.pixels + image.bytesPerRow() * image.height);
    };
    const Bytes first = testkit::encodeScenePicture(1, testkit::VideoStandard::Lines625);
    const Bytes shown = decodeOnce(first);
    Bytes other = testkit::encodeScenePicture(9, testkit::VideoStandard::Lines625);
    // Makes sure the two scenes differ, otherwise a stale picture could not be told from a new
    // one.
    EXPECT_NE(decodeOnce(other), shown);
    // Puts the first picture back into the decoder's buffer, so there is an old image that could
    // be delivered by mistake.
    decodeOnce(first);
    // The data length is stored at offset 512. With the top bit set it is -2147483632 as a signed
    // number; read as unsigned it would be a huge length that takes in all the data present.
    writeLe32(other.data() + 512, 0x80000010u); // negative
    // No stream: the picture is rejected and no image is delivered, although the decoder's
    // buffer still holds the previous picture.
    EXPECT_EQ(decodeOnce(other), Bytes());
    EXPECT_EQ(pipeline.damage(), PictureDamage::Rejected);
    EXPECT_EQ(decoder.damage(), PictureDamage::Rejected);
}

TEST_F(Pipeline, JpegDataProblems) {
    const Bytes stream = testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 90);
    RgbImage image;
    EXPECT_FALSE(decode(jpegRecord(Bytes{}), image)); // empty data part
    // A stored length beyond the data decodes from the bytes present.
    EXPECT_TRUE(decode(jpegRecord(stream, 1 << 20), image));
    // Data that ends early is completed by libjpeg.
    EXPECT_TRUE(decode(jpegRecord(Bytes(stream.begin(), stream.end() - 60)), image));
    // A JPEG stream has to begin with the bytes FF D8, so this one fails at its start, unlike the
    // shortened stream above.
    EXPECT_FALSE(decode(jpegRecord(Bytes(300, 0x55)), image)); // not a JPEG
    // A failure empties the slot: the next call has nothing to do.
    EXPECT_TRUE(pipeline.decodeNext(image));
}

TEST_F(Pipeline, GreyJpegIsShownAsColour) {
    const Bytes grey = testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 95, true);
    RgbImage image;
    ASSERT_TRUE(decode(jpegRecord(grey), image));
    const uint8_t* p = image.pixels; // bottom row: grey 128
    // JPEG is lossy, so the level may be off by a little, but the three channels are copies of one
    // grey value and must match exactly.
    EXPECT_NEAR(p[0], 128, 3);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST_F(Pipeline, PicturesWithoutDecoderLeaveTheDescriptor) {
    const Bytes mpeg2 =
        testkit::infoHeader({testkit::infoChunk("DTYP", Bytes{'M', 'P', 'G', '2'})});
    for (const Bytes& header : {testkit::snakeHeader(1, 2), mpeg2, Bytes(512, 0)}) {
        RgbImage image;
        // A marker value: decodeNext() returns true for these records but must not touch the
        // image, so 11 and the null pixels have to survive.
        image.width = 11;
        const Bytes record = testkit::pictureRecord(header, Bytes(64, 1), 1024);
        EXPECT_TRUE(decode(record, image));
        EXPECT_EQ(image.width, 11);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

// Exposes the placeholder gradient of the decoder base.
class PlaceholderDecoder final : public PictureDecoder {
public:
    bool init() override { return allocateBuffer(kMaxWidth * kMaxHeight * 3); }
    void setOutputSize(int, int, int) override {}
    // Ignores both arguments, which is why the test can pass a default picture and header.
    bool decode(const CompressedPicture&, PictureHeader&) override {
        fillPlaceholder();
        return true;
    }
};

TEST(PictureDecoderBase, PlaceholderGradientRunsBetweenTheCornerColours) {
    PlaceholderDecoder decoder;
    ASSERT_TRUE(decoder.init());
    CompressedPicture input;
    PictureHeader header;
    decoder.decode(input, header);
    const auto colourAt = [&decoder](int x, int row) {
        // Rows are 768 pixels of three bytes, blue first; the bytes are put together as 0xRRGGBB
        // to compare with the corner colours.
        const uint8_t* p = decoder.pixels() + (row * 768 + x) * 3;
        return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
    };
    EXPECT_EQ(colourAt(0, 0), 0xFFF0C0u);
    // The mask drops the low four bits of each channel, so the far corners may miss their colour
    // slightly through the gradient's rounding. The starting corner has to be exact.
    EXPECT_EQ(colourAt(767, 0) & 0xF0F0F0, 0xD0C0F0u);
    EXPECT_EQ(colourAt(0, 575) & 0xF0F0F0, 0x101040u);
    EXPECT_EQ(colourAt(767, 575) & 0xF0F0F0, 0x603060u);
}

} // namespace
