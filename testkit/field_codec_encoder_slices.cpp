/*
 * Turns a band's quantised values into the words of a slice, and measures beforehand how many
 * payload bits each alphabet would take. Values travel as RunLengths, a run of zeros before each
 * coded value, through look-up tables of ready-made codes; large values and long runs go to the
 * put templates that also filled those tables. The templates accept any output with a put method,
 * so the same code writes bits, counts them or collects a single code, and counts agree with what
 * is written. The quantiser terms prepared here feed the row kernel that produces the values.
 */
#include "testkit/field_codec_encoder_slices.h"

#include "testkit/material_kernels.h"

#include <algorithm>
#include <array>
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
// Each base is the previous base plus the runs that entry covers (60 + 2 = 62, 62 + 4 = 66), so
// the ranges join without a gap. putChrominanceRun depends on this ascending order.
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
    // Without this check a symbol missing from the table would write no bits, and the stream would
    // lose it silently.
    if (code.length == 0) {
        throw std::logic_error("field codec symbol without a code");
    }
    out.put(code.bits, code.length);
}

// The value must not be 0: v + 128 would then give symbol 128, which is the widest escape. Direct
// symbols run from 5 to 251, leaving 0 to 4 and 252 to 255 for escapes and runs.
template <typename Out> void putLuminanceValue(Out& out, const CodeBook& book, int32_t v) {
    const int32_t magnitude = v < 0 ? -v : v;
    if (magnitude <= 123) {
        putCode(out, book, v + 128);
    } else if (magnitude <= 251) {
        putCode(out, book, 0);
        // Positive values take the lower half of the extra bits and negative ones the upper half:
        // 124 to 251 become 0 to 127, and -251 to -124 become 128 to 255. The wider escapes split
        // their range in the same way.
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
        // The 10 extra bits hold 0 to 511 for 33 to 544, and 512 to 1023 for -544 to -33.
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

// A run of 0 must not get here, as symbol 64 already stands for the value 32; the loop in
// putAnyRun ends before that.
template <typename Out> void putChrominanceRun(Out& out, const CodeBook& book, uint32_t run) {
    if (run <= 59) {
        putCode(out, book, static_cast<int>(64 + run));
        return;
    }
    for (const RunEscape& escape : kChromaRunEscapes) {
        // Shorter runs were taken by earlier entries, so run is at least the base here and the
        // unsigned subtraction cannot wrap. A run of 100 passes over the bases 60, 62, 66 and 74,
        // then matches 90: symbol 246 with 10 in 5 bits.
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
    // Runs beyond the limit are split into several symbols, and a run of 0 writes nothing. In the
    // luminance alphabet 5000 zeros become a run of 4372 and one of 628.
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

// A symbol's code with its extra bits, as one code of up to 32 bits.
struct WholeCode {
    uint32_t bits = 0;
    uint32_t length = 0;
};

// Collects what the put functions write into one WholeCode.
struct CodeCollector {
    WholeCode code;
    void put(uint32_t bits, int count) {
        // A 32-bit shift of a 32-bit number is undefined, so a count of 32 is handled apart, here
        // and in the next line.
        const uint32_t mask = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
        // Earlier bits move up, so the prefix code ends above its extra bits, in the order a
        // BitWriter sends them. A code of up to 16 bits and at most 16 extra bits just fit the 32.
        code.bits = (count == 32 ? 0 : code.bits << count) | (bits & mask);
        code.length += static_cast<uint32_t>(count);
    }
};

// The whole codes of the small values and short runs of one alphabet in one table, which are
// nearly all a band codes: worked out once with the put functions, so that coding a value or
// a run is a look-up. Larger ones go through the put functions themselves.
class AlphabetCodes {
public:
    static constexpr int32_t kValueReach = 511;
    static constexpr uint32_t kRuns = 512; // runs 0 to 511, run 0 without bits

    // Filling the tables throws std::logic_error if a symbol it needs has no code in the book. The
    // book is kept by reference for the larger values and runs, so it must outlive this object.
    AlphabetCodes(Alphabet alphabet, const CodeBook& book) : alphabet_(alphabet), book_(book) {
        for (int32_t v = -kValueReach; v <= kValueReach; ++v) {
            // The entry for 0 stays at length 0, so putValue writes nothing for it; zeros have to
            // be coded as runs.
            if (v != 0) {
                CodeCollector collector;
                putAnyValue(collector, alphabet, book, v);
                values_[static_cast<size_t>(v + kValueReach)] = collector.code;
            }
        }
        for (uint32_t run = 0; run < kRuns; ++run) {
            CodeCollector collector;
            putAnyRun(collector, alphabet, book, run);
            runs_[run] = collector.code;
        }
    }

    // The index is shifted by kValueReach, so -511 is entry 0 and 511 is entry 1022.
    template <typename Out> void putValue(Out& out, int32_t v) const {
        if (v >= -kValueReach && v <= kValueReach) {
            const WholeCode code = values_[static_cast<size_t>(v + kValueReach)];
            out.put(code.bits, static_cast<int>(code.length));
        } else {
            putAnyValue(out, alphabet_, book_, v);
        }
    }
    template <typename Out> void putRun(Out& out, uint32_t run) const {
        if (run < kRuns) {
            const WholeCode code = runs_[run];
            out.put(code.bits, static_cast<int>(code.length));
        } else {
            putAnyRun(out, alphabet_, book_, run);
        }
    }

private:
    Alphabet alphabet_;
    const CodeBook& book_;
    std::array<WholeCode, 2 * kValueReach + 1> values_{};
    std::array<WholeCode, kRuns> runs_{};
};

// The whole codes of an alphabet in the table of a plane, built once.
const AlphabetCodes& alphabetCodes(Alphabet alphabet, int plane) {
    const auto build = [](Alphabet a, TableId table) { return AlphabetCodes(a, codeBook(table)); };
    static const AlphabetCodes luminance = build(Alphabet::Luminance, TableId::L);
    static const AlphabetCodes chrominance0 = build(Alphabet::Chrominance, TableId::C0);
    static const AlphabetCodes chrominance1 = build(Alphabet::Chrominance, TableId::C1);
    if (alphabet == Alphabet::Luminance) {
        return luminance;
    }
    return plane == 0 ? chrominance0 : chrominance1;
}

// A zero run of length 0 adds no bits, so neighbouring coded values follow each other directly,
// and a band that ends in a coded value gets no closing run.
template <typename Out>
void putPayload(Out& out, const RunLengths& values, const AlphabetCodes& codes) {
    for (const RunLengths::Coded& coded : values.coded) {
        codes.putRun(out, coded.zerosBefore);
        codes.putValue(out, coded.value);
    }
    codes.putRun(out, values.zerosAtEnd);
}

} // namespace

TableId tableFor(Alphabet alphabet, int plane) {
    if (alphabet == Alphabet::Luminance) {
        return TableId::L;
    }
    return plane == 0 ? TableId::C0 : TableId::C1;
}

void BitWriter::padToWord() {
    if (pending_ > 0) {
        // Bits left over from words already taken sit above the pending ones; the shift moves them
        // past bit 31 and the cast drops them. With 5 bits pending the shift is 27, which leaves
        // 27 zero bits below them.
        words_.push_back(static_cast<uint32_t>(accumulator_ << (32 - pending_)));
        pending_ = 0;
    }
    bitCount_ = words_.size() * 32;
}

// Works on a copy and leaves the pending bits in place, so writing can go on afterwards without a
// gap.
std::vector<uint32_t> BitWriter::words() const {
    std::vector<uint32_t> words = words_;
    if (pending_ > 0) {
        words.push_back(static_cast<uint32_t>(accumulator_ << (32 - pending_)));
    }
    return words;
}

void putValue(BitWriter& out, Alphabet alphabet, const CodeBook& book, int32_t value) {
    putAnyValue(out, alphabet, book, value);
}

void putRun(BitWriter& out, Alphabet alphabet, const CodeBook& book, uint32_t run) {
    putAnyRun(out, alphabet, book, run);
}

// Runs the row kernel on a row of one coefficient. The value starts at 0, so 0 is returned if the
// kernel reports no coded value.
int32_t quantise(double c, int16_t q, int32_t limit) {
    uint32_t position = 0;
    int32_t value = 0;
    materialKernels().quantiseRow(&c, 1, quantiserTerms(q, limit), &position, &value);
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
    // The case q = 0 is split off to avoid dividing by 0. For q = 16 the 16-bit bound is 262136 /
    // 16 = 16383, which dequantises to 32766; a limit of 8736 would win over it.
    terms.cap = q == 0 ? 0
                       : static_cast<double>(std::min<int64_t>(limit, (int64_t{32767} * 8) /
                                                                          std::llabs(int64_t{q})));
    // For a multiple of 8 the rounding 4 is shifted out entirely, so the steps are exact: q = 16
    // and v = 3 give (48 + 4) >> 3 = 6, three steps of 2.
    if (q > 0 && q % 8 == 0) {
        // The nearest whole number of steps to a coefficient within stepReach is at most the
        // largest codable value, whose dequantisation fits 16 bits.
        const int step = q / 8;
        terms.step = step;
        terms.stepReach = step * (std::min(limit, 32767 / step) - 1.0);
    }
    return terms;
}

// May be called repeatedly to build a band piece by piece, as the closing zeros of one call flow
// into the first run of the next. With 3 zeros pending, 8 values and positions 2 and 5, the runs
// are 5 and 2, and 2 zeros remain at the end. Positions out of order would wrap the unsigned run
// length, and a coded value of 0 would be missing from the payload.
void RunLengths::append(size_t count, const uint32_t* positions, const int32_t* codedValues,
                        size_t codedCount) {
    // The zeros before each coded value are those since the last one.
    uint32_t zeros = zerosAtEnd;
    uint32_t next = 0;
    for (size_t i = 0; i < codedCount; ++i) {
        coded.push_back({zeros + positions[i] - next, codedValues[i]});
        zeros = 0;
        next = positions[i] + 1;
    }
    zerosAtEnd = zeros + static_cast<uint32_t>(count) - next;
}

RunLengths runLengths(const std::vector<int32_t>& values) {
    std::vector<uint32_t> positions;
    std::vector<int32_t> codedValues;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0) {
            positions.push_back(static_cast<uint32_t>(i));
            codedValues.push_back(values[i]);
        }
    }
    RunLengths runs;
    runs.append(values.size(), positions.data(), codedValues.data(), positions.size());
    return runs;
}

// Uses the same code tables as putPayload, so a count equals the payload bits encodeSlice writes,
// without its 24 leading bits and the padding.
PayloadBits payloadBitsOfBoth(const RunLengths& values, int plane) {
    const AlphabetCodes& luminanceCodes = alphabetCodes(Alphabet::Luminance, plane);
    const AlphabetCodes& chrominanceCodes = alphabetCodes(Alphabet::Chrominance, plane);
    BitCounter luminance;
    BitCounter chrominance;
    bool fits = true;
    for (const RunLengths::Coded& coded : values.coded) {
        luminanceCodes.putRun(luminance, coded.zerosBefore);
        luminanceCodes.putValue(luminance, coded.value);
        chrominanceCodes.putRun(chrominance, coded.zerosBefore);
        // A value beyond the limit is counted as the widest escape; the count is then unused.
        chrominanceCodes.putValue(chrominance, coded.value);
        fits = fits && coded.value >= -kChrominanceLimit && coded.value <= kChrominanceLimit;
    }
    luminanceCodes.putRun(luminance, values.zerosAtEnd);
    chrominanceCodes.putRun(chrominance, values.zerosAtEnd);
    return {luminance.bits, chrominance.bits, fits};
}

std::vector<uint32_t> encodeSlice(uint8_t sliceType, int16_t q, const RunLengths& values,
                                  Alphabet alphabet, int plane) {
    BitWriter out;
    out.put(sliceType, 8);
    // The cast keeps the two's complement pattern, so a quantiser of -1 is stored as 0xFFFF.
    out.put(static_cast<uint16_t>(q), 16);
    putPayload(out, values, alphabetCodes(alphabet, plane));
    out.padToWord();
    std::vector<uint32_t> words = out.words();
    // Word 0 is left out, as it begins with the slice type and quantiser; only its last 8 bits
    // belong to the payload.
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == kSyncWord) {
            throw std::logic_error("field codec payload word equal to the sync word");
        }
    }
    return words;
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
