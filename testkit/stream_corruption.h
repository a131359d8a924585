// Deliberate damage to field streams written by encodeField, for tests of a decoder's error
// handling. Each function returns a damaged copy and leaves everything else of the stream as
// the encoder wrote it; a request that the stream cannot satisfy (for instance a slice too
// short to be cut inside) throws std::invalid_argument.
#pragma once

#include "testkit/track_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit {

// Where one slice lies in a field stream, in bytes: from the word with its type byte up to
// the next sync word (for the last slice, up to the stream's closing zero word).
struct SliceSpan {
    int slice = 0; // slice number
    size_t begin = 0;
    size_t end = 0;
    size_t words() const { return (end - begin) / 4; }
};

// The slices of an encoder stream in stream order; the stream must come from encodeField.
std::vector<SliceSpan> sliceSpans(const Bytes& stream);
SliceSpan sliceSpan(const Bytes& stream, int slice);

// The parity byte of the field header (0x40 or 0x41 when sound), and the byte after it
// (0x00 when sound).
Bytes withParityByte(const Bytes& stream, uint8_t value);
Bytes withSecondHeaderByte(const Bytes& stream, uint8_t value);

// The stream cut off in the middle of a slice: the slice keeps its first half of words (at
// least its type word) and everything from there on is gone. Cutting inside slice 3, the last
// one of the stream order, loses only that slice's tail; cutting inside any other slice
// leaves the field without its later slices. The slice needs at least two words.
Bytes truncatedInsideSlice(const Bytes& stream, int slice);

// The slice's payload replaced by one invalid chrominance symbol: the code of 253, which
// both chrominance tables hold (C0 for a slice of plane 0, C1 for planes 1 and 2), or the
// unassigned code of sixteen 1-bits, which no table holds. The slice type becomes 0x83 when
// it was not of the chrominance class already; the quantiser stays.
enum class InvalidSymbol { Code253, SixteenOnes };
Bytes withInvalidChrominanceSymbol(const Bytes& stream, int slice,
                                   InvalidSymbol symbol = InvalidSymbol::Code253);

// A payload word in the middle of the slice replaced by 0xFFFFFFFF: a sync word inside the
// payload (the word after it is an ordinary payload word). The slice needs at least three
// words.
Bytes withStraySyncWord(const Bytes& stream, int slice);

} // namespace testkit
