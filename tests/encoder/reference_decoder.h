// A direct, unoptimised reading of the field stream, written separately from the encoder so
// that the tests check the encoder against the stream format rather than against itself:
// word reader, sync-word rule, field header, slice order, canonical decoding from the code
// counts, both alphabets, dequantisation and the 9/7 synthesis with the 14-bit taps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference {

// Error kinds of a failed field, as a decoder records them.
enum ErrorKind {
    NoError = 0,
    SyncInPayload = 2,
    MissingSync = 3,
    OutOfWords = 4,
    InvalidSymbol = 5,
    BadSliceType = 6,
    BadFieldHeader = 7
};

struct DecodedField {
    ErrorKind error = NoError;
    int errorSlice = -1;
    int parity = -1;
    int emptySlices = 0;
    // Samples in 1/32 of a level with 128 subtracted, row-major with the full plane width as
    // row distance; only the region [0, width) x [0, height) is meaningful.
    std::array<std::vector<int16_t>, 3> planes;
    std::array<int, 3> planeWidths{}; // row distance
    std::array<int, 3> widths{};      // region after synthesis
    std::array<int, 3> heights{};
};

// Decodes one field stream at scale step 0..3 for a field of 288 or 243 lines.
DecodedField decodeField(const std::vector<uint8_t>& stream, int fieldHeight, int step);

// The coded values (before dequantisation) of a slice that starts at word 0 with its type
// byte and quantiser, for a band of `samples` samples of the given plane. Empty when the
// payload does not decode.
std::vector<int32_t> readSliceValues(const std::vector<uint32_t>& words, int plane,
                                     std::size_t samples);

// Decodes one code of a table (0 = L, 1 = C0, 2 = C1) from a bit string, most significant
// bit first: the symbol, or -1 when no code of up to 16 bits matches.
int decodeSymbol(int table, const std::vector<int>& bits, std::size_t* used);

// One-dimensional synthesis of n samples spaced `stride` apart, in place.
void synthesise(int16_t* samples, int n, int stride);

} // namespace reference
