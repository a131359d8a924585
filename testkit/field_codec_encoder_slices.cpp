#include "testkit/field_codec_encoder_slices.h"

#include "testkit/material_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace testkit::field_codec {

namespace {

constexpr uint8_t kEmptySliceType = 0x8F;

// Chrominance runs beyond 59: symbol 250 down to 239, each with n extra bits over a base.
struct RunEscape {
    uint8_t symbol;
    int bits;
    uint32_t base;
};
constexpr RunEscape kChromaRunEscapes[] = {{250, 1, 60},    {249, 2, 62},    {248, 3, 66},
                                           {247, 4, 74},    {246, 5, 90},    {245, 6, 122},
                                           {244, 7, 186},   {243, 8, 314},   {242, 9, 570},
                                           {241, 10, 1082}, {240, 14, 2106}, {239, 16, 18490}};

// Counts the bits it is given, in place of a BitWriter, to compare the sizes of alphabets.
struct BitCounter {
    size_t bits = 0;
    void put(uint32_t, int count) { bits += static_cast<size_t>(count); }
};

template <typename Out> void putCode(Out& out, const CodeBook& book, int symbol) {
    const Code code = book[symbol];
    if (code.length == 0) {
        throw std::logic_error("field codec symbol without a code");
    }
    out.put(code.bits, code.length);
}

template <typename Out> void putLuminanceValue(Out& out, const CodeBook& book, int32_t v) {
    const int32_t magnitude = v < 0 ? -v : v;
    if (magnitude <= 123) {
        putCode(out, book, v + 128);
    } else if (magnitude <= 251) {
        putCode(out, book, 0);
        out.put(static_cast<uint32_t>(v > 0 ? v - 124 : v + 379), 8);
    } else if (magnitude <= 2299) {
        putCode(out, book, 1);
        out.put(static_cast<uint32_t>(v > 0 ? v - 252 : v + 4347), 12);
    } else {
        putCode(out, book, 128);
        out.put(static_cast<uint32_t>(v > 0 ? v - 2300 : v + 67835), 16);
    }
}

template <typename Out> void putChrominanceValue(Out& out, const CodeBook& book, int32_t v) {
    const int32_t magnitude = v < 0 ? -v : v;
    if (magnitude <= 32) {
        putCode(out, book, v + 32);
    } else if (magnitude <= 544) {
        putCode(out, book, 255);
        out.put(static_cast<uint32_t>(v > 0 ? v - 33 : v + 1056), 10);
    } else {
        putCode(out, book, 254);
        out.put(static_cast<uint32_t>(v > 0 ? v - 545 : v + 16928), 14);
    }
}

// One symbol's worth of a run (at most the alphabet's run limit).
template <typename Out> void putLuminanceRun(Out& out, const CodeBook& book, uint32_t run) {
    if (run <= 4) {
        putCode(out, book, static_cast<int>(251 + run));
    } else if (run <= 20) {
        putCode(out, book, 2);
        out.put(run - 5, 4);
    } else if (run <= 276) {
        putCode(out, book, 3);
        out.put(run - 21, 8);
    } else {
        putCode(out, book, 4);
        out.put(run - 277, 12);
    }
}

template <typename Out> void putChrominanceRun(Out& out, const CodeBook& book, uint32_t run) {
    if (run <= 59) {
        putCode(out, book, static_cast<int>(64 + run));
        return;
    }
    for (const RunEscape& escape : kChromaRunEscapes) {
        if (run - escape.base < (1u << escape.bits)) {
            putCode(out, book, escape.symbol);
            out.put(run - escape.base, escape.bits);
            return;
        }
    }
}

template <typename Out>
void putAnyValue(Out& out, Alphabet alphabet, const CodeBook& book, int32_t value) {
    if (alphabet == Alphabet::Luminance) {
        putLuminanceValue(out, book, value);
    } else {
        putChrominanceValue(out, book, value);
    }
}

template <typename Out>
void putAnyRun(Out& out, Alphabet alphabet, const CodeBook& book, uint32_t run) {
    const uint32_t limit =
        alphabet == Alphabet::Luminance ? kLuminanceRunLimit : kChrominanceRunLimit;
    while (run > 0) {
        const uint32_t part = run < limit ? run : limit;
        if (alphabet == Alphabet::Luminance) {
            putLuminanceRun(out, book, part);
        } else {
            putChrominanceRun(out, book, part);
        }
        run -= part;
    }
}

template <typename Out>
void putPayload(Out& out, const RunLengths& values, Alphabet alphabet, const CodeBook& book) {
    for (const RunLengths::Coded& coded : values.coded) {
        putAnyRun(out, alphabet, book, coded.zerosBefore);
        putAnyValue(out, alphabet, book, coded.value);
    }
    putAnyRun(out, alphabet, book, values.zerosAtEnd);
}

} // namespace

TableId tableFor(Alphabet alphabet, int plane) {
    if (alphabet == Alphabet::Luminance) {
        return TableId::L;
    }
    return plane == 0 ? TableId::C0 : TableId::C1;
}

void BitWriter::padToWord() {
    bitCount_ = words_.size() * 32;
}

void putValue(BitWriter& out, Alphabet alphabet, const CodeBook& book, int32_t value) {
    putAnyValue(out, alphabet, book, value);
}

void putRun(BitWriter& out, Alphabet alphabet, const CodeBook& book, uint32_t run) {
    putAnyRun(out, alphabet, book, run);
}

int32_t quantise(double c, int16_t q, int32_t limit) {
    int32_t value = 0;
    materialKernels().quantiseRow(&c, 1, quantiserTerms(q, limit), &value);
    return value;
}

QuantiserTerms quantiserTerms(int16_t q, int32_t limit) {
    QuantiserTerms terms;
    terms.q = q;
    terms.limit = limit;
    terms.reach = limit + 2.0;
    // What +1 and -1 dequantise to, the nearer of the two; with q = 0 everything is 0.
    const int64_t one =
        std::min(std::llabs((int64_t{q} + 4) >> 3), std::llabs((4 - int64_t{q}) >> 3));
    terms.zeroReach = q == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(one);
    terms.cap = q == 0 ? 0
                       : static_cast<double>(std::min<int64_t>(limit, (int64_t{32767} * 8) /
                                                                          std::llabs(int64_t{q})));
    return terms;
}

void RunLengths::append(const int32_t* values, size_t count) {
    constexpr size_t kGroup = 8;
    uint32_t zeros = zerosAtEnd;
    for (size_t start = 0; start < count; start += kGroup) {
        const size_t n = std::min(kGroup, count - start);
        const int32_t* group = values + start;
        unsigned codedMask = 0;
        for (size_t i = 0; i < n; ++i) {
            codedMask |= (group[i] != 0 ? 1u : 0u) << i;
        }
        // The zeros before each coded value are those since the last one.
        uint32_t next = 0;
        while (codedMask != 0) {
            const auto i = static_cast<uint32_t>(std::countr_zero(codedMask));
            coded.push_back({zeros + i - next, group[i]});
            zeros = 0;
            next = i + 1;
            codedMask &= codedMask - 1;
        }
        zeros += static_cast<uint32_t>(n) - next;
    }
    zerosAtEnd = zeros;
}

RunLengths runLengths(const std::vector<int32_t>& values) {
    RunLengths runs;
    runs.append(values.data(), values.size());
    return runs;
}

PayloadBits payloadBitsOfBoth(const RunLengths& values, int plane) {
    const CodeBook& luminanceBook = codeBook(tableFor(Alphabet::Luminance, plane));
    const CodeBook& chrominanceBook = codeBook(tableFor(Alphabet::Chrominance, plane));
    BitCounter luminance;
    BitCounter chrominance;
    bool fits = true;
    for (const RunLengths::Coded& coded : values.coded) {
        putAnyRun(luminance, Alphabet::Luminance, luminanceBook, coded.zerosBefore);
        putLuminanceValue(luminance, luminanceBook, coded.value);
        putAnyRun(chrominance, Alphabet::Chrominance, chrominanceBook, coded.zerosBefore);
        // A value beyond the limit is counted as the widest escape; the count is then unused.
        putChrominanceValue(chrominance, chrominanceBook, coded.value);
        fits = fits && coded.value >= -kChrominanceLimit && coded.value <= kChrominanceLimit;
    }
    putAnyRun(luminance, Alphabet::Luminance, luminanceBook, values.zerosAtEnd);
    putAnyRun(chrominance, Alphabet::Chrominance, chrominanceBook, values.zerosAtEnd);
    return {luminance.bits, chrominance.bits, fits};
}

std::vector<uint32_t> encodeSlice(uint8_t sliceType, int16_t q, const RunLengths& values,
                                  Alphabet alphabet, int plane) {
    BitWriter out;
    out.put(sliceType, 8);
    out.put(static_cast<uint16_t>(q), 16);
    putPayload(out, values, alphabet, codeBook(tableFor(alphabet, plane)));
    out.padToWord();
    for (size_t i = 1; i < out.words().size(); ++i) {
        if (out.words()[i] == kSyncWord) {
            throw std::logic_error("field codec payload word equal to the sync word");
        }
    }
    return out.words();
}

std::vector<uint32_t> encodeSlice(uint8_t sliceType, int16_t q, const std::vector<int32_t>& values,
                                  Alphabet alphabet, int plane) {
    return encodeSlice(sliceType, q, runLengths(values), alphabet, plane);
}

std::vector<uint32_t> emptySlice() {
    BitWriter out;
    out.put(kEmptySliceType, 8);
    out.put(0, 16);
    out.padToWord();
    return out.words();
}

} // namespace testkit::field_codec
