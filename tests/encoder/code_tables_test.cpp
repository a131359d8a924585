// The three code tables: complete canonical prefix codes with the described counts, every
// symbol of each alphabet coded, and values and runs written with the described escapes.
#include "encoder/reference_decoder.h"

#include "testkit/field_codec_encoder_slices.h"
#include "testkit/field_codec_encoder_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace testkit::field_codec;

struct TableCase {
    TableId id;
    std::array<uint8_t, 16> counts;
    size_t symbols;
    uint64_t fingerprint; // sum of (index + 1) x symbol over the symbol list
};

const TableCase kTables[] = {
    {TableId::L, {0, 1, 2, 2, 6, 6, 4, 8, 5, 10, 10, 10, 13, 1, 1, 177}, 256, 4581699},
    {TableId::C0, {0, 2, 1, 1, 3, 5, 6, 10, 14, 12, 23, 13, 4, 1, 0, 43}, 138, 759281},
    {TableId::C1, {0, 2, 0, 3, 1, 5, 8, 15, 20, 27, 25, 10, 11, 9, 1, 1}, 138, 776319},
};

std::vector<int> bitsOf(const Code& code) {
    std::vector<int> bits;
    for (int i = code.length - 1; i >= 0; --i) {
        bits.push_back((code.bits >> i) & 1);
    }
    return bits;
}

TEST(CodeTables, AreCompleteCanonicalPrefixCodesBarTheAllOnesCode) {
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(static_cast<int>(c.id));
        const CodeTable& table = codeTable(c.id);
        EXPECT_EQ(table.counts, c.counts);
        ASSERT_EQ(table.symbols.size(), c.symbols);
        EXPECT_EQ(std::set<uint8_t>(table.symbols.begin(), table.symbols.end()).size(), c.symbols);
        uint64_t fingerprint = 0;
        for (size_t i = 0; i < table.symbols.size(); ++i) {
            fingerprint += (i + 1) * table.symbols[i];
        }
        EXPECT_EQ(fingerprint, c.fingerprint);

        // Kraft sum of exactly 2^16 - 1 in units of 2^-16: one 16-bit code is left.
        const CodeBook& book = codeBook(c.id);
        uint64_t kraft = 0;
        std::vector<std::pair<uint32_t, int>> leftJustified;
        for (int symbol = 0; symbol < 256; ++symbol) {
            const Code code = book[symbol];
            if (code.length > 0) {
                kraft += uint64_t{1} << (16 - code.length);
                leftJustified.push_back({uint32_t{code.bits} << (16 - code.length), symbol});
            }
        }
        EXPECT_EQ(kraft, 65535u);
        EXPECT_EQ(leftJustified.size(), c.symbols);

        // Each code read back by canonical decoding from the counts gives its own symbol,
        // which also proves the codes prefix-free.
        for (int symbol = 0; symbol < 256; ++symbol) {
            if (book[symbol].length == 0) {
                continue;
            }
            size_t used = 0;
            std::vector<int> bits = bitsOf(book[symbol]);
            bits.resize(bits.size() + 16, 0);
            EXPECT_EQ(reference::decodeSymbol(static_cast<int>(c.id), bits, &used), symbol);
            EXPECT_EQ(used, book[symbol].length);
        }
        size_t used = 0;
        EXPECT_EQ(reference::decodeSymbol(static_cast<int>(c.id), std::vector<int>(16, 1), &used),
                  -1);
    }
}

TEST(CodeTables, CodeEverySymbolOfTheirAlphabetAndOnly253OfTheInvalidOnes) {
    for (int symbol = 0; symbol < 256; ++symbol) {
        EXPECT_GT(codeBook(TableId::L)[symbol].length, 0) << symbol;
        const bool validChroma =
            symbol <= 123 ? symbol != 32
                          : (symbol >= 239 && symbol <= 250) || symbol == 254 || symbol == 255;
        const bool coded = validChroma || symbol == 253;
        EXPECT_EQ(codeBook(TableId::C0)[symbol].length > 0, coded) << symbol;
        EXPECT_EQ(codeBook(TableId::C1)[symbol].length > 0, coded) << symbol;
    }
}

// The symbols and extra bits of single values and runs at the edges of every escape.
struct EscapeCase {
    Alphabet alphabet;
    bool run;
    int32_t amount;
    int symbol;
    uint32_t extra;
    int extraBits;
};

const EscapeCase kEscapes[] = {
    {Alphabet::Luminance, false, 1, 129, 0, 0},
    {Alphabet::Luminance, false, -123, 5, 0, 0},
    {Alphabet::Luminance, false, 124, 0, 0, 8},
    {Alphabet::Luminance, false, 251, 0, 127, 8},
    {Alphabet::Luminance, false, -251, 0, 128, 8},
    {Alphabet::Luminance, false, -124, 0, 255, 8},
    {Alphabet::Luminance, false, 2299, 1, 2047, 12},
    {Alphabet::Luminance, false, -2299, 1, 2048, 12},
    {Alphabet::Luminance, false, 2300, 128, 0, 16},
    {Alphabet::Luminance, false, -2300, 128, 65535, 16},
    {Alphabet::Luminance, false, -32767, 128, 35068, 16},
    {Alphabet::Luminance, true, 4, 255, 0, 0},
    {Alphabet::Luminance, true, 5, 2, 0, 4},
    {Alphabet::Luminance, true, 20, 2, 15, 4},
    {Alphabet::Luminance, true, 21, 3, 0, 8},
    {Alphabet::Luminance, true, 277, 4, 0, 12},
    {Alphabet::Luminance, true, 4372, 4, 4095, 12},
    {Alphabet::Chrominance, false, -32, 0, 0, 0},
    {Alphabet::Chrominance, false, 32, 64, 0, 0},
    {Alphabet::Chrominance, false, 544, 255, 511, 10},
    {Alphabet::Chrominance, false, -544, 255, 512, 10},
    {Alphabet::Chrominance, false, 545, 254, 0, 14},
    {Alphabet::Chrominance, false, -8736, 254, 8192, 14},
    {Alphabet::Chrominance, true, 59, 123, 0, 0},
    {Alphabet::Chrominance, true, 61, 250, 1, 1},
    {Alphabet::Chrominance, true, 2105, 241, 1023, 10},
    {Alphabet::Chrominance, true, 18489, 240, 16383, 14},
    {Alphabet::Chrominance, true, 65535, 239, 47045, 16},
};

TEST(SliceCoding, WritesTheDescribedSymbolsAndExtraBits) {
    for (const EscapeCase& c : kEscapes) {
        SCOPED_TRACE(c.amount);
        for (int plane = 0; plane < 2; ++plane) {
            const CodeBook& book = codeBook(tableFor(c.alphabet, plane));
            BitWriter written;
            if (c.run) {
                putRun(written, c.alphabet, book, static_cast<uint32_t>(c.amount));
            } else {
                putValue(written, c.alphabet, book, c.amount);
            }
            BitWriter expected;
            expected.put(book[c.symbol].bits, book[c.symbol].length);
            expected.put(c.extra, c.extraBits);
            EXPECT_EQ(written.bitCount(), expected.bitCount());
            EXPECT_EQ(written.words(), expected.words());
        }
    }
}

TEST(SliceCoding, ReadsBackEveryRangeOfValuesAndRuns) {
    // Values at every escape edge and runs longer than one symbol holds, mixed in one band.
    std::vector<int32_t> values;
    for (const int32_t v : {1, 123, 124, 251, 252, 2299, 2300, 8736, 32767}) {
        values.insert(values.end(), {v, -v});
    }
    for (const int run : {1, 4, 5, 20, 21, 276, 277, 4372, 4373, 9000}) {
        values.insert(values.end(), static_cast<size_t>(run), 0);
        values.push_back(7);
    }
    for (const Alphabet alphabet : {Alphabet::Luminance, Alphabet::Chrominance}) {
        for (int plane = 0; plane < 3; ++plane) {
            std::vector<int32_t> band = values;
            if (alphabet == Alphabet::Chrominance) {
                band.insert(band.end(), {60, 0}); // a run of 70000 zeros follows
                band.insert(band.end(), 70000, 0);
                band.push_back(-1);
                std::replace(band.begin(), band.end(), 32767, 8736);
                std::replace(band.begin(), band.end(), -32767, -8736);
            }
            band.insert(band.end(), 33, 0); // ends in a run
            const uint8_t type = alphabet == Alphabet::Luminance ? 0x81 : 0x83;
            const auto words = encodeSlice(type, 8, band, alphabet, plane);
            EXPECT_EQ(reference::readSliceValues(words, plane, band.size()), band);
        }
    }
}

// The payload bits the values take in an alphabet, as written symbol by symbol.
size_t writtenBits(const RunLengths& values, Alphabet alphabet, int plane) {
    const CodeBook& book = codeBook(tableFor(alphabet, plane));
    BitWriter out;
    for (const RunLengths::Coded& coded : values.coded) {
        putRun(out, alphabet, book, coded.zerosBefore);
        putValue(out, alphabet, book, coded.value);
    }
    putRun(out, alphabet, book, values.zerosAtEnd);
    return out.bitCount();
}

// The one-pass count of both alphabets equals the bits each alphabet writes, over values at
// every escape edge and runs longer than one symbol of either alphabet holds; a value beyond
// the chrominance limit is reported as not fitting.
TEST(SliceCoding, CountsTheBitsOfBothAlphabetsInOnePass) {
    std::vector<int32_t> fitting;
    for (const int32_t v : {1, 32, 33, 123, 124, 251, 252, 544, 545, 2299, 2300, 8736}) {
        fitting.insert(fitting.end(), {v, -v});
    }
    for (const int run : {1, 4, 5, 20, 21, 59, 60, 276, 277, 4372, 4373, 9000, 70000}) {
        fitting.insert(fitting.end(), static_cast<size_t>(run), 0);
        fitting.push_back(7);
    }
    std::vector<int32_t> beyond = fitting;
    beyond.insert(beyond.end(), {8737, 0, -32767});
    const struct {
        std::vector<int32_t> values;
        bool fits;
    } cases[] = {{{}, true}, {{0, 0, 0}, true}, {fitting, true}, {beyond, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.size());
        const RunLengths runs = runLengths(c.values);
        for (int plane = 0; plane < 3; ++plane) {
            const PayloadBits bits = payloadBitsOfBoth(runs, plane);
            EXPECT_EQ(bits.fitsChrominance, c.fits);
            EXPECT_EQ(bits.luminance, writtenBits(runs, Alphabet::Luminance, plane));
            if (c.fits) {
                EXPECT_EQ(bits.chrominance, writtenBits(runs, Alphabet::Chrominance, plane));
            }
        }
    }
}

// No sequence of symbols the encoder writes holds 32 one bits in a row, so no payload word
// can be a sync word: checked over every value and every run of each alphabet, with the
// longest run of ones that any symbol ends with and that any code starts with.
TEST(SliceCoding, NeverWritesThirtyTwoOneBitsInARow) {
    struct Runs {
        int inside = 0; // longest run of ones inside one symbol's bits
        int ending = 0; // longest run of ones at the end of a symbol's bits
    };
    const auto measure = [](const BitWriter& bits, Runs& runs) {
        int current = 0;
        for (size_t i = 0; i < bits.bitCount(); ++i) {
            const bool one = (bits.words()[i / 32] >> (31 - i % 32)) & 1u;
            current = one ? current + 1 : 0;
            runs.inside = std::max(runs.inside, current);
        }
        runs.ending = std::max(runs.ending, current);
    };
    for (const Alphabet alphabet : {Alphabet::Luminance, Alphabet::Chrominance}) {
        for (int plane = 0; plane < 2; ++plane) {
            const CodeBook& book = codeBook(tableFor(alphabet, plane));
            const int32_t limit =
                alphabet == Alphabet::Luminance ? kLuminanceLimit : kChrominanceLimit;
            const uint32_t runLimit =
                alphabet == Alphabet::Luminance ? kLuminanceRunLimit : kChrominanceRunLimit;
            Runs runs;
            for (int32_t v = -limit; v <= limit; ++v) {
                if (v != 0) {
                    BitWriter bits;
                    putValue(bits, alphabet, book, v);
                    measure(bits, runs);
                }
            }
            for (uint32_t run = 1; run <= runLimit; ++run) {
                BitWriter bits;
                putRun(bits, alphabet, book, run);
                measure(bits, runs);
            }
            int starting = 0;
            for (const Code& code : book) {
                int ones = 0;
                while (ones < code.length && ((code.bits >> (code.length - 1 - ones)) & 1u)) {
                    ++ones;
                }
                starting = std::max(starting, ones);
            }
            EXPECT_LT(runs.inside, 32);
            EXPECT_LT(runs.ending + starting, 32);
        }
    }
}

// The value whose dequantisation (Q v + 4) >> 3 is nearest, the smaller one on a tie, kept
// within the alphabet and within 16 bits after dequantisation.
TEST(Quantiser, ChoosesTheNearestCodableValue) {
    const struct {
        double c;
        int16_t q;
        int32_t limit;
        int32_t v;
    } cases[] = {
        {5.4, 8, kLuminanceLimit, 5},          {-5.6, 8, kLuminanceLimit, -6},
        {2.0, 3, kLuminanceLimit, 4},          {1000.0, 256, kLuminanceLimit, 31},
        {5.0, -8, kLuminanceLimit, -5},        {123.0, 0, kLuminanceLimit, 0},
        {20000.0, 8, kChrominanceLimit, 8736}, {-20000.0, 8, kChrominanceLimit, -8736},
        {5000.0, 1, kLuminanceLimit, 32767},   {-40000.0, 8, kLuminanceLimit, -32767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quantise(c.c, c.q, c.limit), c.v) << c.c << " " << c.q;
    }
}

} // namespace
