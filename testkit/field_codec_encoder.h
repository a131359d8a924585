// A real encoder of the field codec, for test material, benchmarks and fuzz seeds.
//
// A frame (720 x 576 for 625-line, 720 x 486 for 525-line pictures) in YCbCr 4:2:2 is split
// into its two fields; each field's Y, Cb and Cr planes go through the forward 9/7 analysis
// (the inverse of the decoder's synthesis), every one of the 42 subbands is quantised with its
// slice's quantiser and coded as one slice with the canonical code tables, and the slices are
// written in the stream order with their sync words.
//
//     testkit::SceneFrame scene = testkit::renderScene(7, 720, 576);
//     testkit::YCbCrFrame frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
//     testkit::Bytes picture = testkit::encodeFieldPicture(frame, {});  // two fields
//
// or in one call: testkit::encodeScenePicture(7, testkit::VideoStandard::Lines625, {}).
//
// The picture is what a track slot holds from its start: a 512-byte typed binary header
// (type 119 or 375), the first field's data length and stream, and for two fields a second
// record (header, length, stream) right behind. Tests that want their own headers build the
// record with fieldRecord() from encodeField() streams.
#pragma once

#include "testkit/field_codec_encoder_bands.h"
#include "testkit/scene.h"
#include "testkit/track_writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace testkit {

enum class VideoStandard {
    Lines625, // 720 x 576 frames, fields of 288 lines, header type 119
    Lines525  // 720 x 486 frames, fields of 243 lines, header type 375
};

inline constexpr int kFrameWidth = 720;
int frameHeight(VideoStandard standard);     // 576 or 486
int fieldHeight(VideoStandard standard);     // 288 or 243
uint16_t headerType(VideoStandard standard); // 119 or 375

// A frame in YCbCr 4:2:2 with studio-range levels (Y 16..235 for black to white, chroma
// centred on 128), one value per sample, top row first. Cb and Cr have one sample for each
// pair of horizontally neighbouring pixels.
struct YCbCrFrame {
    int width = kFrameWidth;
    int height = 576;
    std::vector<float> y;  // width x height
    std::vector<float> cb; // width / 2 x height
    std::vector<float> cr; // width / 2 x height
};

// Converts 3-byte red, green, blue pixels (top row first, no row padding) with the exact
// inverse of the decoder's colour conversion (Y' = 1.164 (Y - 16), B = Y' + 2.018 (Cb - 128),
// G = Y' - 0.391 (Cb - 128) - 0.813 (Cr - 128), R = Y' + 1.596 (Cr - 128)); the chroma of a
// pixel pair is the mean of the two. Width must be even.
YCbCrFrame ycbcrFromRgb(const uint8_t* rgb, int width, int height);
// The same into frame, reusing its memory (for writers of many frames).
void ycbcrFromRgb(const uint8_t* rgb, int width, int height, YCbCrFrame& frame);

// How a slice's alphabet is chosen.
enum class AlphabetChoice {
    Natural,    // luminance alphabet for Y, chrominance alphabet for Cb and Cr
    Shortest,   // whichever codes the band in fewer bits without limiting a value
    Luminance,  // luminance alphabet everywhere (table L)
    Chrominance // chrominance alphabet everywhere (tables C0 and C1)
};
// Values coded in the chrominance alphabet are limited to +-8736, those in the luminance
// alphabet to +-32767; only quantisers of about 8 or less on extreme detail reach them.

struct EncoderSettings {
    // Quantiser Q of each slice, by slice number (slice k is band k / 3 of plane k % 3). A
    // coded value v comes back as (Q v + 4) >> 3 in 1/32 of a level: Q = 8 keeps
    // coefficients to the nearest 1/32 level, larger Q quantises more coarsely.
    std::array<int16_t, field_codec::kSliceCount> quantiser = typicalQuantisers();
    AlphabetChoice alphabet = AlphabetChoice::Shortest;
    uint8_t luminanceSliceType = 0x81;   // 0x81 or 0x82
    uint8_t chrominanceSliceType = 0x83; // 0x83 or 0x84
    // Slices to code; the others are written as empty slices (type 0x8F) and decode as grey.
    std::array<bool, field_codec::kSliceCount> coded = allSlices();
    // A band whose values all quantise to 0 is written as an empty slice.
    bool emptyZeroBands = true;
    // Parity of the first field (0 or 1); a second field has the other parity.
    int firstParity = 0;
    // Fields per picture for encodeFieldPicture: 1 or 2.
    int fields = 2;

    // The same Q for every slice.
    static std::array<int16_t, field_codec::kSliceCount> uniformQuantisers(int16_t q);
    // Q = 8 everywhere: near-lossless, for round-trip checks.
    static std::array<int16_t, field_codec::kSliceCount> fineQuantisers();
    // Coarser for finer bands and for chroma, like a recorder's everyday setting.
    static std::array<int16_t, field_codec::kSliceCount> typicalQuantisers();
    static std::array<bool, field_codec::kSliceCount> allSlices();
};

// The stream of one field: its sync word, the field header (parity byte 0x40 + parity, a
// 0x00 byte, 14 zero bytes), the 42 slices in stream order, each but the first after a sync
// word, and one zero word at the end so that the last slice's sync word is never followed by
// the stream's last word. No word other than the sync words equals 0xFFFFFFFF.
//
// The field of the given parity is taken from the frame: field line i is frame line
// 2 i + parity for 625-line and 2 i + 1 - parity for 525-line frames, which is where the
// decoder puts it back.
Bytes encodeField(const YCbCrFrame& frame, int parity, const EncoderSettings& settings);

// The same from three planes in the decoder's sample units ((level - 128) x 32): Y of
// 720 x fieldHeight, Cb and Cr of 360 x fieldHeight, row-major, first field line first.
struct FieldPlanes {
    int fieldHeight = 288;
    std::array<std::vector<double>, field_codec::kPlaneCount> planes;
};
FieldPlanes fieldPlanes(const YCbCrFrame& frame, int parity);
// The planes are analysed in place: pass a copy to keep them.
Bytes encodeFieldPlanes(FieldPlanes field, int parity, const EncoderSettings& settings);

// A field stream from ready-made slices, indexed by slice number, each the words of
// field_codec::encodeSlice or field_codec::emptySlice (or any words, for streams a decoder
// has to reject): the field header, the slices in stream order with their sync words, and
// the closing zero word. For tests that need a particular payload in one band.
Bytes assembleFieldStream(
    int parity, const std::array<std::vector<uint32_t>, field_codec::kSliceCount>& slices);

// Flags byte (offset 499) of a version-1 typed header.
inline constexpr uint8_t kFirstFieldFlag = 0x01;
inline constexpr uint8_t kFieldPictureFlag = 0x04;

// A version-1 typed binary header of a field codec picture with a correct header check: type
// 119 or 375, recording time 18.12.2026 12:00:00 and the given milliseconds, picture number,
// camera 0, 720 x frame height, the flags byte and the stored data checksum.
Bytes fieldCodecHeader(VideoStandard standard, uint8_t flags, uint16_t milliseconds,
                       uint32_t pictureNumber, uint32_t dataChecksum);

// One record: the 512-byte header, the stream's length as a 32-bit word, the stream.
Bytes fieldRecord(const Bytes& header512, const Bytes& stream);

// A whole field codec picture from a 720 x 576 or 720 x 486 frame (the height picks the
// standard): one record, or two records back to back when settings.fields is 2. The headers
// come from fieldCodecHeader with the CRC-32 of their own stream; with two fields the first is
// flagged field picture and first field, the second field picture only and one millisecond
// later, so that it also reads as the first field's partner. A decoder looks for the second
// record only when the picture is longer than the first stream plus 1544 bytes, that is when
// the second stream is longer than 512 bytes; a second field of (nearly) nothing but empty
// slices is shorter and is not seen.
Bytes encodeFieldPicture(const YCbCrFrame& frame, const EncoderSettings& settings,
                         uint32_t pictureNumber = 1);

// encodeFieldPicture of frame `frameNumber` of a synthetic scene (scene.h) at the standard's
// frame size, with picture number frameNumber + 1.
Bytes encodeScenePicture(int frameNumber, VideoStandard standard,
                         const EncoderSettings& settings = {},
                         SceneStyle style = SceneStyle::Realistic);

} // namespace testkit
