// Coding of one slice: slice type, quantiser and the payload of a band's quantised values in
// one of the two alphabets, as 32-bit words filled from the most significant bit.
#pragma once

#include "testkit/field_codec_encoder_tables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit::field_codec {

inline constexpr uint32_t kSyncWord = 0xFFFFFFFFu;

enum class Alphabet { Luminance, Chrominance };

// Largest magnitude of a value each alphabet can code. The widest luminance escape reaches
// 35067, but a decoder keeps coded values in 16 bits, so larger ones would wrap.
inline constexpr int32_t kLuminanceLimit = 32767;
inline constexpr int32_t kChrominanceLimit = 8736;
inline constexpr uint32_t kLuminanceRunLimit = 4372; // longest run of one symbol
inline constexpr uint32_t kChrominanceRunLimit = 65535;

// The table a slice uses: L for the luminance alphabet, C0 or C1 for the chrominance
// alphabet in plane 0 or in planes 1 and 2.
TableId tableFor(Alphabet alphabet, int plane);

// Writes bits most significant first into 32-bit words; the last word may be partly filled.
// Bits gather in a 64-bit accumulator, from which each word is taken once it is full.
class BitWriter {
public:
    // The low `count` bits (0 to 32) of bits.
    void put(uint32_t bits, int count) {
        if (count <= 0) {
            return;
        }
        bits &= count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
        accumulator_ = (accumulator_ << count) | bits;
        pending_ += count;
        bitCount_ += static_cast<size_t>(count);
        if (pending_ >= 32) {
            pending_ -= 32;
            words_.push_back(static_cast<uint32_t>(accumulator_ >> pending_));
        }
    }
    void padToWord(); // zero bits up to the next word boundary
    size_t bitCount() const { return bitCount_; }
    // The words written, the last one filled up with zero bits.
    std::vector<uint32_t> words() const;

private:
    std::vector<uint32_t> words_; // the full words
    uint64_t accumulator_ = 0;    // the bits of the word being filled are its low `pending_`
    int pending_ = 0;
    size_t bitCount_ = 0;
};

// The codes of one coded value or one run of zeros (including escape bits).
void putValue(BitWriter& out, Alphabet alphabet, const CodeBook& book, int32_t value);
void putRun(BitWriter& out, Alphabet alphabet, const CodeBook& book, uint32_t run);

// The value v whose dequantisation (q * v + 4) >> 3 comes nearest to the coefficient c (in
// 1/32 of a level), within +-limit and with a dequantised result that fits 16 bits.
int32_t quantise(double c, int16_t q, int32_t limit);

// What quantising with one q and limit needs, worked out once for a whole band. Most
// coefficients lie nearer 0 than half of what +1 and -1 dequantise to (zeroReach); 0 is their
// nearest value and needs no search.
struct QuantiserTerms {
    double q = 0;
    double limit = 0;
    double reach = 0;     // limit + 2: estimates beyond it leave no candidate
    double zeroReach = 0; // 0 for coefficients c with 2 |c| <= zeroReach
    double cap = 0;       // the largest value that fits the limit and 16 bits
    // With q a positive multiple of 8, v dequantises to step v (step = q / 8), and
    // coefficients within stepReach quantise to the nearest whole number of steps (see the
    // quantiser kernel); step is 0 for other q.
    double step = 0;
    double stepReach = 0;
};
QuantiserTerms quantiserTerms(int16_t q, int32_t limit);

// A band's values as the payload codes them: each value other than 0 with the run of zeros
// before it, then the zeros that end the band. Bands of camera pictures are mostly zeros, so
// this is a small part of their size.
struct RunLengths {
    struct Coded {
        uint32_t zerosBefore;
        int32_t value;
    };
    std::vector<Coded> coded;
    uint32_t zerosAtEnd = 0;

    void clear() {
        coded.clear();
        zerosAtEnd = 0;
    }
    // Appends count values of which those at the given positions (ascending, below count)
    // are coded and the others 0.
    void append(size_t count, const uint32_t* positions, const int32_t* codedValues,
                size_t codedCount);
};

// The runs of values given in full, in their order.
RunLengths runLengths(const std::vector<int32_t>& values);

// Payload bits of the values in each alphabet, counted in one pass over them (the values must
// be within the luminance alphabet's limit); the chrominance count holds only where
// fitsChrominance, every value within that alphabet's limit.
struct PayloadBits {
    size_t luminance = 0;
    size_t chrominance = 0;
    bool fitsChrominance = true;
};
PayloadBits payloadBitsOfBoth(const RunLengths& values, int plane);

// A complete slice: the type byte, the 16-bit quantiser, the payload and zero bits up to the
// word boundary.
//
// No word of a payload can equal the sync word: every code holds a 0 bit (the all-ones
// 16-bit code is the one left free), no code starts with more than 15 one bits, and no
// symbol ends with more than 16 (the extra bits of luminance symbol 128, whose code ends in
// 0), so at most 31 one bits follow each other. The encoder never writes the long
// chrominance runs of symbol 239 that wrap modulo 65536, which could end in more. A slice
// that broke this anyway throws std::logic_error.
std::vector<uint32_t> encodeSlice(uint8_t sliceType, int16_t q, const RunLengths& values,
                                  Alphabet alphabet, int plane);
std::vector<uint32_t> encodeSlice(uint8_t sliceType, int16_t q, const std::vector<int32_t>& values,
                                  Alphabet alphabet, int plane);

// An empty slice: type 0x8F, a zero 16-bit value, padding.
std::vector<uint32_t> emptySlice();

} // namespace testkit::field_codec
