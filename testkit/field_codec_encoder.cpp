/*
 * Turns a 4:2:2 frame into coded field streams and wraps them in picture records. A field is every
 * other row of the frame; its planes are analysed into bands, and each band is quantised, gathered
 * as runs and coded as one slice before the slices are joined behind a header. encodeField takes
 * this path straight from the frame, while fieldPlanes and encodeFieldPlanes split it so that a
 * caller can work on the planes in between. Scratch memory is kept per thread, so a call leaves
 * its buffers for the next one on the same thread.
 */
#include "testkit/field_codec_encoder.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "testkit/field_codec_encoder_analysis.h"
#include "testkit/field_codec_encoder_slices.h"
#include "testkit/material_kernels.h"
#include "track/track_format.h"

#include <algorithm>
#include <stdexcept>

namespace testkit {

using namespace field_codec;

namespace {

constexpr uint8_t kParityByte = 0x40;
constexpr int kFieldHeaderExtraBytes = 14;

// The frame row on which a field starts. Parity 0 starts on row 0 with 625 lines but on row 1 with
// 525 lines, where parity 1 has the top row.
int lineOffset(VideoStandard standard, int parity) {
    return standard == VideoStandard::Lines625 ? parity : 1 - parity;
}

// The reverse of frameHeight: the heights in both must change together.
VideoStandard standardOfHeight(int height) {
    if (height == 576) {
        return VideoStandard::Lines625;
    }
    if (height == 486) {
        return VideoStandard::Lines525;
    }
    throw std::invalid_argument("field codec frames are 576 or 486 lines high");
}

// Writes words as little-endian bytes at `to`; returns the end.
uint8_t* putWords(uint8_t* to, const std::vector<uint32_t>& words) {
    // Nothing checks the room at `to`: the caller must have sized it for four bytes per word.
    for (const uint32_t word : words) {
        writeLe32(to, word);
        to += 4;
    }
    return to;
}

// The quantised values of one band in raster order, into values.
void quantiseBand(const std::vector<double>& plane, int planeWidth, const BandRect& band,
                  const QuantiserTerms& terms, RunLengths& values) {
    thread_local std::vector<uint32_t> positions;
    thread_local std::vector<int32_t> codedValues;
    const MaterialKernels& kernels = materialKernels();
    const auto width = static_cast<size_t>(band.width);
    // Both scratch rows grow together to the widest band met on this thread, so testing the size
    // of one is enough.
    if (positions.size() < width) {
        positions.resize(width);
        codedValues.resize(width);
    }
    values.clear();
    for (int line = 0; line < band.height; ++line) {
        // The planes were written long before: the band's line after next is asked for now,
        // so that it is in the cache by the time it is quantised.
        if (line + 2 < band.height) {
            const auto* ahead = reinterpret_cast<const char*>(
                &plane[static_cast<size_t>(band.y + line + 2) * planeWidth + band.x]);
            // One request per 64 bytes, that is, for every eighth double of the line.
            for (size_t byte = 0; byte < width * sizeof(double); byte += 64) {
                __builtin_prefetch(ahead + byte);
            }
        }
        // Only the first `coded` entries of the scratch rows belong to this line; what follows may
        // be left over from earlier lines, so the count must go along to append.
        const size_t coded =
            kernels.quantiseRow(&plane[static_cast<size_t>(band.y + line) * planeWidth + band.x],
                                width, terms, positions.data(), codedValues.data());
        values.append(width, positions.data(), codedValues.data(), coded);
    }
}

// The words of one slice as the settings ask for it; values is room for the band's values.
std::vector<uint32_t> sliceWords(const std::vector<double>& plane, int planeWidth,
                                 const BandRect& band, int slice, const EncoderSettings& settings,
                                 RunLengths& values) {
    // A slice that is switched off still yields words, as the stream has a place for every slice.
    if (!settings.coded[slice]) {
        return emptySlice();
    }
    const int planeIndex = planeOfSlice(slice);
    const int16_t q = settings.quantiser[slice];
    // Shortest starts from the luminance alphabet, whose values reach further.
    const bool chrominance = settings.alphabet == AlphabetChoice::Chrominance ||
                             (settings.alphabet == AlphabetChoice::Natural && planeIndex != 0);
    Alphabet alphabet = chrominance ? Alphabet::Chrominance : Alphabet::Luminance;
    // The value limit follows the starting alphabet. With Shortest that is the luminance limit, so
    // the values may turn out too large for the chrominance alphabet.
    quantiseBand(
        plane, planeWidth, band,
        quantiserTerms(q, alphabet == Alphabet::Luminance ? kLuminanceLimit : kChrominanceLimit),
        values);
    // Tested after quantising, since a band with small content may become all zero only through
    // its step size.
    if (settings.emptyZeroBands && values.coded.empty()) {
        return emptySlice();
    }
    if (settings.alphabet == AlphabetChoice::Shortest) {
        // Chrominance wins only when all values fit it and it is strictly shorter: at 900 bits
        // each the slice stays with luminance.
        const PayloadBits bits = payloadBitsOfBoth(values, planeIndex);
        if (bits.fitsChrominance && bits.chrominance < bits.luminance) {
            alphabet = Alphabet::Chrominance;
        }
    }
    // Chosen last, because Shortest may have changed the alphabet and the slice type has to match
    // the one really used.
    const uint8_t type = alphabet == Alphabet::Luminance ? settings.luminanceSliceType
                                                         : settings.chrominanceSliceType;
    return encodeSlice(type, q, values, alphabet, planeIndex);
}

// Checks that frame is a field codec frame and parity a parity; returns the frame's standard.
VideoStandard checkedStandard(const YCbCrFrame& frame, int parity) {
    const VideoStandard standard = standardOfHeight(frame.height);
    // For 576 lines this asks for 414720 luminance levels and 207360 in each chrominance plane, as
    // 4:2:2 halves the width but not the height.
    const size_t pixels = static_cast<size_t>(kFrameWidth) * frame.height;
    if (frame.width != kFrameWidth || frame.y.size() != pixels || frame.cb.size() != pixels / 2 ||
        frame.cr.size() != pixels / 2) {
        throw std::invalid_argument("field codec frames are 720 wide with 4:2:2 planes");
    }
    if (parity != 0 && parity != 1) {
        throw std::invalid_argument("field parity is 0 or 1");
    }
    return standard;
}

int planeWidth(int plane) {
    return plane == 0 ? kFrameWidth : kFrameWidth / 2;
}

// The field's planes from the frame, sized in field, each through fill(first level of the
// field's plane p in the frame, frame row stride, plane p, width).
template <typename Fill>
void fillFromFrame(const YCbCrFrame& frame, int parity, FieldPlanes& field, const Fill& fill) {
    // The check comes before any pointer is formed: the rows read below rely on the plane sizes it
    // has confirmed.
    const VideoStandard standard = checkedStandard(frame, parity);
    field.fieldHeight = fieldHeight(standard);
    const int offset = lineOffset(standard, parity);
    const std::vector<float>* sources[kPlaneCount] = {&frame.y, &frame.cb, &frame.cr};
    for (int p = 0; p < kPlaneCount; ++p) {
        const int width = planeWidth(p);
        // When the caller passes the same field again, this keeps the memory already held.
        field.planes[p].resize(static_cast<size_t>(width) * field.fieldHeight);
        // Twice the width as stride skips the rows of the other field. Luminance of parity 1 in a
        // 625-line frame starts at level 720 and moves on by 1440 per line.
        fill(sources[p]->data() + static_cast<size_t>(offset) * width, 2 * width, p, width);
    }
}

// fieldPlanes into field, reusing its memory.
void fillFieldPlanes(const YCbCrFrame& frame, int parity, FieldPlanes& field) {
    fillFromFrame(
        frame, parity, field, [&](const float* levels, ptrdiff_t rowStride, int p, int width) {
            double* plane = field.planes[p].data();
            for (int line = 0; line < field.fieldHeight; ++line) {
                const float* source = levels + line * rowStride;
                for (int x = 0; x < width; ++x) {
                    // Centres the levels on zero and scales them to 32 units per level: 128
                    // becomes 0 and 235 becomes 3424.
                    plane[static_cast<size_t>(line) * width + x] = (source[x] - 128.0) * 32.0;
                }
            }
        });
}

// fieldPlanes analysed, into field.
void fillAnalysedPlanes(const YCbCrFrame& frame, int parity, FieldPlanes& field) {
    const MaterialKernels& kernels = materialKernels();
    fillFromFrame(frame, parity, field,
                  [&](const float* levels, ptrdiff_t rowStride, int p, int width) {
                      // Levels are read directly from the frame here, without a pass through
                      // fillFieldPlanes first.
                      kernels.analyseLevelsIntoPlane(levels, rowStride, field.planes[p].data(),
                                                     width, field.fieldHeight);
                  });
}

// The stream of a field whose planes are analysed; values is room for a band's values.
Bytes encodeAnalysedField(const FieldPlanes& field, int parity, const EncoderSettings& settings,
                          RunLengths& values) {
    std::array<std::array<BandRect, kBandsPerPlane>, kPlaneCount> bands;
    for (int p = 0; p < kPlaneCount; ++p) {
        bands[p] = planeBands(planeWidth(p), field.fieldHeight);
    }
    std::array<std::vector<uint32_t>, kSliceCount> slices;
    // Slices are stored by slice number; assembleFieldStream puts them into stream order.
    for (int slice = 0; slice < kSliceCount; ++slice) {
        const int p = planeOfSlice(slice);
        slices[slice] = sliceWords(field.planes[p], planeWidth(p), bands[p][bandOfSlice(slice)],
                                   slice, settings, values);
    }
    return assembleFieldStream(parity, slices);
}

} // namespace

int frameHeight(VideoStandard standard) {
    return standard == VideoStandard::Lines625 ? 576 : 486;
}

int fieldHeight(VideoStandard standard) {
    return frameHeight(standard) / 2;
}

uint16_t headerType(VideoStandard standard) {
    return standard == VideoStandard::Lines625 ? 119 : 375;
}

YCbCrFrame ycbcrFromRgb(const uint8_t* rgb, int width, int height) {
    YCbCrFrame frame;
    ycbcrFromRgb(rgb, width, height, frame);
    return frame;
}

void ycbcrFromRgb(const uint8_t* rgb, int width, int height, YCbCrFrame& frame) {
    // Each pair of pixels shares one cb and one cr level, hence the even width. Any positive
    // height passes here; the codec's two heights are enforced only when a field is encoded.
    if (width <= 0 || height <= 0 || width % 2 != 0) {
        throw std::invalid_argument("frame width must be even and positive");
    }
    frame.width = width;
    frame.height = height;
    const size_t pixels = static_cast<size_t>(width) * height;
    frame.y.resize(pixels);
    frame.cb.resize(pixels / 2);
    frame.cr.resize(pixels / 2);
    const MaterialKernels& kernels = materialKernels();
    for (int row = 0; row < height; ++row) {
        // An even width keeps this even, so its half is the start of the chrominance row. Row 3 at
        // width 720 starts at pixel 2160, RGB byte 6480 and chrominance level 1080; RGB rows
        // therefore follow each other without padding.
        const size_t first = static_cast<size_t>(row) * width;
        kernels.ycbcrFromRgbRow(rgb + 3 * first, width, frame.y.data() + first,
                                frame.cb.data() + first / 2, frame.cr.data() + first / 2);
    }
}

std::array<int16_t, kSliceCount> EncoderSettings::uniformQuantisers(int16_t q) {
    std::array<int16_t, kSliceCount> quantisers{};
    quantisers.fill(q);
    return quantisers;
}

// By the rule Q = 8 x step, this is a step of one unit, a 32nd of a level, in every band.
std::array<int16_t, kSliceCount> EncoderSettings::fineQuantisers() {
    return uniformQuantisers(8);
}

// Steps get finer along the table: 1024 for band 0 is a step of 128 units or four levels, 128 for
// LL one of 16 units or half a level.
std::array<int16_t, kSliceCount> EncoderSettings::typicalQuantisers() {
    // Step sizes by band: band 0, then levels 2 to 5 (three bands each), then LL. One level
    // is 32 units, and Q = 8 x step in units.
    constexpr int16_t kLumaByBand[kBandsPerPlane] = {1024, 768, 768, 768, 512, 512, 512,
                                                     384,  384, 384, 256, 256, 256, 128};
    std::array<int16_t, kSliceCount> q{};
    for (int slice = 0; slice < kSliceCount; ++slice) {
        const int16_t luma = kLumaByBand[bandOfSlice(slice)];
        // Chrominance steps are half as large again, so 1024 becomes 1536. The product is formed
        // as int, and the largest result fits int16_t.
        q[slice] = planeOfSlice(slice) == 0 ? luma : static_cast<int16_t>(luma * 3 / 2);
    }
    return q;
}

std::array<bool, kSliceCount> EncoderSettings::allSlices() {
    std::array<bool, kSliceCount> coded{};
    coded.fill(true);
    return coded;
}

// The planes come back scaled but not analysed, because encodeFieldPlanes does the analysis
// itself; planes analysed beforehand would go through it twice.
FieldPlanes fieldPlanes(const YCbCrFrame& frame, int parity) {
    FieldPlanes field;
    fillFieldPlanes(frame, parity, field);
    return field;
}

// The field is taken by value since the analysis overwrites its planes; a caller passing an lvalue
// keeps its own planes unchanged. Sizes are checked against the field's own fieldHeight.
Bytes encodeFieldPlanes(FieldPlanes field, int parity, const EncoderSettings& settings) {
    for (int p = 0; p < kPlaneCount; ++p) {
        const int width = planeWidth(p);
        if (field.planes[p].size() != static_cast<size_t>(width) * field.fieldHeight) {
            throw std::invalid_argument("field plane of the wrong size");
        }
        analysePlane(field.planes[p], width, field.fieldHeight);
    }
    RunLengths values;
    return encodeAnalysedField(field, parity, settings, values);
}

// Lays out the header, then the slices in kSliceOrder with a sync word between neighbours, then a
// zero word. The slices are indexed by slice number, not by their position in the stream.
Bytes assembleFieldStream(int parity,
                          const std::array<std::vector<uint32_t>, kSliceCount>& slices) {
    Bytes stream;
    BitWriter header;
    header.put(kSyncWord, 32);
    // Gives 0x40 for parity 0 and 0x41 for parity 1; higher bits of the argument are dropped.
    header.put(kParityByte + static_cast<uint32_t>(parity & 1), 8);
    header.put(0, 8);
    // These bring the header to 4 + 1 + 1 + 14 = 20 bytes, five whole words, so the first slice
    // starts on a word boundary.
    for (int i = 0; i < kFieldHeaderExtraBytes; ++i) {
        header.put(0, 8);
    }
    const std::vector<uint32_t> headerWords = header.words();
    // The stream's size first, so that it is written in place once.
    size_t words = headerWords.size() + 1;
    // This count must mirror the writing loop below, including the missing sync word before the
    // first slice, as the writes themselves check no bounds. The extra word counted above is the
    // closing zero.
    for (size_t position = 0; position < kSliceOrder.size(); ++position) {
        words += (position > 0 ? 1 : 0) + slices[kSliceOrder[position]].size();
    }
    stream.resize(4 * words);
    uint8_t* to = putWords(stream.data(), headerWords);
    for (size_t position = 0; position < kSliceOrder.size(); ++position) {
        if (position > 0) {
            writeLe32(to, kSyncWord);
            to += 4;
        }
        to = putWords(to, slices[kSliceOrder[position]]);
    }
    writeLe32(to, 0);
    return stream;
}

Bytes encodeField(const YCbCrFrame& frame, int parity, const EncoderSettings& settings) {
    // A field's planes take 3 MB: kept from one field to the next on each thread, as fresh
    // memory of that size costs more to map than to fill.
    thread_local FieldPlanes field;
    thread_local RunLengths values;
    // Throws on a wrong frame size or parity before anything is coded. Otherwise it refills all
    // three planes, so nothing of the previous field on this thread reaches the stream.
    fillAnalysedPlanes(frame, parity, field);
    return encodeAnalysedField(field, parity, settings, values);
}

Bytes fieldCodecHeader(VideoStandard standard, uint8_t flags, uint16_t milliseconds,
                       uint32_t pictureNumber, uint32_t dataChecksum) {
    // Bytes not set below stay zero. The date and time are fixed apart from the milliseconds, so
    // equal arguments give equal headers.
    Bytes header(kPictureHeaderBytes, 0);
    header[1] = 12;  // hour
    header[2] = 0;   // minute
    header[3] = 18;  // day
    header[4] = 12;  // month
    header[5] = 126; // 2026 - 1900
    header[6] = 0;   // second
    writeLe16(&header[7], milliseconds);
    writeLe32(&header[10], pictureNumber);
    writeLe16(&header[38], headerType(standard));
    writeLe32(&header[40], 0);
    writeLe32(&header[44], pictureNumber);
    writeLe16(&header[364], kFrameWidth);
    writeLe16(&header[366], static_cast<uint16_t>(frameHeight(standard)));
    header[499] = flags;
    writeLe16(&header[500], 1);
    // Covers bytes 0 to 501, so it must come after every write to them. The data checksum at 504
    // lies outside and can change without a new header checksum.
    writeLe16(&header[502], crc16Umts(header.data(), 502));
    writeLe32(&header[504], dataChecksum);
    return header;
}

Bytes fieldRecord(const Bytes& header512, const Bytes& stream) {
    Bytes record = header512;
    // Cuts or pads the header to its exact size first; the next resize makes room for the length
    // word, which sits directly after the header and before the stream.
    record.resize(kPictureHeaderBytes, 0);
    record.resize(kRecordDataOffset);
    writeLe32(&record[kPictureHeaderBytes], static_cast<uint32_t>(stream.size()));
    record.insert(record.end(), stream.begin(), stream.end());
    return record;
}

Bytes encodeFieldPicture(const YCbCrFrame& frame, const EncoderSettings& settings,
                         uint32_t pictureNumber) {
    const VideoStandard standard = standardOfHeight(frame.height);
    if (settings.fields != 1 && settings.fields != 2) {
        throw std::invalid_argument("a field codec picture holds one or two fields");
    }
    const int parity = settings.firstParity & 1;
    const Bytes first = encodeField(frame, parity, settings);
    // The first-field flag is set only when a second field follows; a single field carries just
    // the field picture flag.
    const uint8_t firstFlags =
        settings.fields == 2 ? kFieldPictureFlag | kFirstFieldFlag : kFieldPictureFlag;
    Bytes picture = fieldRecord(fieldCodecHeader(standard, firstFlags, 0, pictureNumber,
                                                 crc32Bzip2(first.data(), first.size())),
                                first);
    if (settings.fields == 2) {
        const Bytes second = encodeField(frame, 1 - parity, settings);
        // The second record differs in its time, one millisecond later, and in its number: after
        // picture number 7 it gets 8. It has its own header and checksum and follows the first
        // stream directly, without padding.
        const Bytes record =
            fieldRecord(fieldCodecHeader(standard, kFieldPictureFlag, 1, pictureNumber + 1,
                                         crc32Bzip2(second.data(), second.size())),
                        second);
        picture.insert(picture.end(), record.begin(), record.end());
    }
    return picture;
}

Bytes encodeScenePicture(int frameNumber, VideoStandard standard, const EncoderSettings& settings,
                         SceneStyle style) {
    // The scene is rendered at exactly the size the field encoder accepts for this standard. Frame
    // numbers count from 0 and picture numbers from 1, so frame 0 becomes picture 1.
    const SceneFrame scene = renderScene(frameNumber, kFrameWidth, frameHeight(standard), style);
    return encodeFieldPicture(ycbcrFromRgb(scene.rgb.data(), scene.width, scene.height), settings,
                              static_cast<uint32_t>(frameNumber) + 1);
}

} // namespace testkit
