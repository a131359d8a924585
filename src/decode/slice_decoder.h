// Decoding of one slice payload into its band: the luminance and chrominance alphabets with
// their escapes and zero runs, and the dequantisation of every value written.
#pragma once

#include "decode/code_tables.h"
#include "decode/field_stream.h"

#include <cstddef>
#include <cstdint>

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

} // namespace fieldcodec
