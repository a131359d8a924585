// Decoding of one slice payload into its band: the luminance and chrominance alphabets with
// their escapes and zero runs, and the dequantisation of every value written.
#pragma once

#include "decode/code_tables.h"
#include "decode/field_stream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace fieldcodec {

// The unit of the samples a core works in; it decides the dequantisation.
enum class SampleUnit {
    ThirtySeconds, // (Q * v + 4) >> 3
    SixtyFourths,  // Q * v / 4, truncated towards zero
};

enum class Alphabet { Luminance, Chrominance };

// Where a payload goes: the band's first sample and its size in a plane of `stride` samples.
struct BandTarget {
    int16_t* origin;
    ptrdiff_t stride;
    int width;
    int height;
};

// Error kinds of a failed payload (the values of the error record).
enum class SliceStatus : int {
    Complete = 0,
    SyncInPayload = 2,
    OutOfWords = 4,
    InvalidSymbol = 5,
};

// Reads codes until the band is full or a run reaches past its end. Every sample of the band is
// written: values, the zeros of runs, and zeros after the last sample when the payload stops
// early.
SliceStatus decodeSlicePayload(FieldStream& stream, const CodeTable& table, Alphabet alphabet,
                               int16_t quantiser, SampleUnit unit, const BandTarget& band);

// A payload located in advance: its stream's readable window and its first bit. Decoding fills
// in what decodeSlicePayload would return and where reading ended.
struct SlicePayload {
    FieldStream::Window window;
    uint64_t start; // bit position of the payload's first bit
    const CodeTable* table;
    Alphabet alphabet;
    int16_t quantiser;
    BandTarget band;
    SliceStatus status = SliceStatus::Complete;
    uint64_t end = 0; // bit position after the last bit read

    // The most bits the payload can read: a measure of its decoding time.
    uint64_t readableBits() const { return static_cast<uint64_t>(window.end) * 32 - start; }
};

// Decodes payloads into their bands, two at a time taking turns, each exactly as
// decodeSlicePayload decodes it from its first bit. The bands must not overlap. The list is
// reordered: longest first.
void decodeSlicePayloads(std::span<SlicePayload*> payloads, SampleUnit unit);

} // namespace fieldcodec
