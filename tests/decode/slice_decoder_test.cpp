/*
 * Encodes symbols with the real code tables, decodes them with decodeSlicePayload and compares
 * samples, status and end position. Most tests go through decodePayload, which surrounds the band
 * with sentinels; those that need the exact end of the data or the final bit position build their
 * own stream. Tables of cases cover escapes, zero runs and dequantisation, and further tests cover
 * full bands, invalid symbols and short payloads. The last test feeds random payloads to
 * decodeSlicePayloads and takes the results of decodeSlicePayload as its reference.
 */
#include "decode/slice_decoder.h"
#include "field_stream_builder.h"

#include <gtest/gtest.h>

namespace {

using fieldcodec::Alphabet;
using fieldcodec::SampleUnit;
using fieldcodec::SliceStatus;
using fieldtest::BitWriter;

// Marks samples outside the band. The expected values in these tests never equal it, so a changed
// border sample shows a stray write.
constexpr int16_t kSentinel = 0x7777;
// Differs from zero and from the expected results, so a zero found in the band must have been
// written by the payload and cannot be left over.
constexpr int16_t kEarlierField = 0x1234;

// What decodePayload hands back: the decoder's status, the band without its border, and whether
// each border sample still holds kSentinel.
struct Decoded {
    SliceStatus status;
    std::vector<int> band; // the band's samples in raster order
    bool outsideUntouched;
};

// Decodes a payload into a width x height band that sits inside a plane of sentinels.
Decoded decodePayload(Alphabet alphabet, const fieldcodec::CodeTable& table,
                      const std::function<void(BitWriter&)>& payload, int width, int height,
                      int16_t q = 8, SampleUnit unit = SampleUnit::ThirtySeconds) {
    BitWriter w;
    payload(w);
    // The two zero words put data behind the last code, so the payload does not end where the
    // stream ends. A test of running out of words therefore cannot use this helper.
    w.word(0);
    w.word(0);
    const auto bytes = w.bytes();
    fieldcodec::FieldStream stream(bytes.data(), bytes.size());
    // One border sample on each side of a row, and below one extra row above and one under the
    // band. A 4 x 3 band sits in a plane of 6 x 5 samples.
    const int stride = width + 2;
    std::vector<int16_t> plane(static_cast<size_t>(stride) * (height + 2), kSentinel);
    // The band starts with what an earlier field left: the payload must write every sample.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            plane[(y + 1) * stride + x + 1] = kEarlierField;
        }
    }
    // The band's first sample is row 1, column 1 of the plane. The stride covers the border too,
    // so stepping by width would run into it.
    const fieldcodec::BandTarget band{plane.data() + stride + 1, stride, width, height};
    // Decoding happens inside this initialiser, so the plane already holds the result when the
    // loops below copy the band and check the border.
    Decoded out{decodeSlicePayload(stream, table, alphabet, q, unit, band), {}, true};
    for (int y = 0; y < height + 2; ++y) {
        for (int x = 0; x < stride; ++x) {
            const int16_t v = plane[y * stride + x];
            if (y >= 1 && y <= height && x >= 1 && x <= width) {
                out.band.push_back(v);
            } else if (v != kSentinel) {
                out.outsideUntouched = false;
            }
        }
    }
    return out;
}

// One coded value: a symbol, the bits that follow it and the sample expected at q 8 in 1/32 units,
// where dequantisation leaves the value unchanged. extraBits is 0 for symbols that carry their
// value directly.
struct EscapeCase {
    Alphabet alphabet;
    int symbol;
    int extraBits;
    uint32_t extra;
    int expected;
};

// The extra bits are a two's complement number moved away from zero, past the values that shorter
// forms cover. For luminance symbol 0, 127 gives 127 + 124 = 251, while 128 means -128 and gives
// -128 - 123 = -251. Symbol 1 goes on at 252 and symbol 128 at 2300, so the ranges join without a
// gap. Symbols without extra bits hold value + 128 in luminance and value + 32 in chrominance.
TEST(SliceDecoder, EscapesOfBothAlphabets) {
    const EscapeCase cases[] = {
        {Alphabet::Luminance, 0, 8, 0, 124},
        {Alphabet::Luminance, 0, 8, 127, 251},
        {Alphabet::Luminance, 0, 8, 128, -251},
        {Alphabet::Luminance, 0, 8, 255, -124},
        {Alphabet::Luminance, 1, 12, 2047, 2299},
        {Alphabet::Luminance, 1, 12, 2048, -2299},
        {Alphabet::Luminance, 128, 16, 0, 2300},
        {Alphabet::Luminance, 128, 16, 32767, 35067 - 65536}, // wraps to 16 bits
        {Alphabet::Luminance, 128, 16, 32768, 65536 - 35067},
        {Alphabet::Luminance, 128, 16, 65535, -2300},
        {Alphabet::Luminance, 5, 0, 0, -123},
        {Alphabet::Luminance, 251, 0, 0, 123},
        {Alphabet::Chrominance, 255, 10, 511, 544},
        {Alphabet::Chrominance, 255, 10, 512, -544},
        {Alphabet::Chrominance, 255, 10, 0, 33},
        {Alphabet::Chrominance, 254, 14, 8191, 8736},
        {Alphabet::Chrominance, 254, 14, 8192, -8736},
        {Alphabet::Chrominance, 0, 0, 0, -32},
        {Alphabet::Chrominance, 64, 0, 0, 32},
    };
    for (const auto& c : cases) {
        // Both chrominance tables must give the same values for a symbol. For luminance the two
        // passes use the same table.
        for (int plane = 0; plane < 2; ++plane) {
            const auto& table = c.alphabet == Alphabet::Luminance
                                    ? fieldcodec::luminanceTable()
                                    : (plane == 0 ? fieldcodec::chrominanceTable0()
                                                  : fieldcodec::chrominanceTable1());
            const auto d = decodePayload(
                c.alphabet, table,
                [&](BitWriter& w) {
                    w.code(table, static_cast<uint8_t>(c.symbol));
                    w.put(c.extra, c.extraBits);
                },
                1, 1);
            // A 1 x 1 band is full after one value, so the status is Complete although more words
            // follow.
            EXPECT_EQ(d.status, SliceStatus::Complete);
            EXPECT_EQ(d.band[0], c.expected) << "symbol " << c.symbol << " extra " << c.extra;
        }
    }
}

// One zero run: a symbol, its extra bits and the number of zero samples they stand for together.
struct RunCase {
    Alphabet alphabet;
    int symbol;
    int extraBits;
    uint32_t extra;
    int run;
};

// A run followed by one value: the value lands `run` samples in.
TEST(SliceDecoder, ZeroRunsOfBothAlphabets) {
    const RunCase cases[] = {
        {Alphabet::Luminance, 252, 0, 0, 1},
        {Alphabet::Luminance, 255, 0, 0, 4},
        {Alphabet::Luminance, 2, 4, 0, 5},
        {Alphabet::Luminance, 2, 4, 15, 20},
        {Alphabet::Luminance, 3, 8, 255, 276},
        {Alphabet::Luminance, 4, 12, 0, 277},
        {Alphabet::Luminance, 4, 12, 4095, 4372},
        {Alphabet::Chrominance, 65, 0, 0, 1},
        {Alphabet::Chrominance, 123, 0, 0, 59},
        {Alphabet::Chrominance, 250, 1, 1, 61},
        {Alphabet::Chrominance, 241, 10, 1023, 2105},
        {Alphabet::Chrominance, 240, 14, 0, 2106},
        {Alphabet::Chrominance, 239, 16, 1000, 19490},
    };
    for (const auto& c : cases) {
        const auto& table = c.alphabet == Alphabet::Luminance ? fieldcodec::luminanceTable()
                                                              : fieldcodec::chrominanceTable1();
        // Direct values are offset by 128 in luminance and by 32 in chrominance: 135 - 128 = 39 -
        // 32 = 7.
        const uint8_t marker = c.alphabet == Alphabet::Luminance ? 135 : 39; // the value 7
        const int width = 97;                                                // runs wrap over rows
        const auto d = decodePayload(
            c.alphabet, table,
            [&](BitWriter& w) {
                w.code(table, static_cast<uint8_t>(c.symbol));
                w.put(c.extra, c.extraBits);
                w.code(table, marker);
                // A long run ends the slice past the band.
                w.code(table, c.alphabet == Alphabet::Luminance ? 4 : 240);
                // The largest extra value gives a run of 277 + 4095 = 4372 or 2106 + 16383 =
                // 18489, far more than the samples left behind the marker, so it fills the rest of
                // the band whichever run is tested.
                w.put(c.alphabet == Alphabet::Luminance ? 4095 : 16383,
                      c.alphabet == Alphabet::Luminance ? 12 : 14);
            },
            width, (c.run + width) / width + 1);
        // The height leaves room for the marker and at least 97 samples after it. A run of 276
        // gives (276 + 97) / 97 + 1 = 4 rows, 388 samples.
        ASSERT_EQ(d.status, SliceStatus::Complete) << "symbol " << c.symbol;
        // Checks the run's zeros as well as the marker, because a decoder that only moved its
        // write position would leave kEarlierField there.
        for (int i = 0; i <= c.run; ++i) {
            ASSERT_EQ(d.band[i], i == c.run ? 7 : 0) << "symbol " << c.symbol << " at " << i;
        }
    }
}

TEST(SliceDecoder, LongestChrominanceRunWrapsModulo65536) {
    // Symbol 239 with 65535: 65535 + 18490 taken modulo 65536 = 18489.
    const auto& table = fieldcodec::chrominanceTable1();
    const auto d = decodePayload(
        Alphabet::Chrominance, table,
        [&](BitWriter& w) {
            w.code(table, 239);
            w.put(65535, 16);
            w.code(table, 39);
        },
        18490, 1);
    // Index 18489 is the last sample of the band. Without the wrap, a run of 84025 would pass the
    // band's end and the value 7 would never be stored.
    EXPECT_EQ(d.band[18489], 7);
}

TEST(SliceDecoder, InvalidChrominanceSymbolsFailTheSlice) {
    // Of the invalid symbols only 253 has a code in the chrominance tables.
    for (const auto* table : {&fieldcodec::chrominanceTable0(), &fieldcodec::chrominanceTable1()}) {
        // Symbol 32 would stand for the direct value 0, which has no code; a length of 0 marks
        // that in the table. Code that writes chrominance symbols must therefore avoid it, as
        // randomPayload does.
        EXPECT_EQ(table->codeOf(32).length, 0);
        const auto d = decodePayload(
            Alphabet::Chrominance, *table,
            [&](BitWriter& w) {
                // A valid value of 1 goes first, to show that samples decoded before the failure
                // stay in the band. The band has four samples, so it is not yet full when the
                // invalid symbol is reached.
                w.code(*table, 33);
                w.code(*table, 253);
            },
            4, 1);
        EXPECT_EQ(d.status, SliceStatus::InvalidSymbol);
        EXPECT_EQ(d.band[0], 1);
    }
}

TEST(SliceDecoder, AllRunsOfOneFillTheBandWithZeros) {
    const auto d = decodePayload(
        Alphabet::Luminance, fieldcodec::luminanceTable(),
        [](BitWriter& w) {
            // Twelve runs of one cover the 4 x 3 band exactly. Each must store its zero over
            // kEarlierField, across row ends too.
            for (int i = 0; i < 12; ++i) {
                w.code(fieldcodec::luminanceTable(), 252);
            }
            w.code(fieldcodec::luminanceTable(), 135); // past the band: never read
        },
        4, 3);
    EXPECT_EQ(d.status, SliceStatus::Complete);
    EXPECT_EQ(d.band, std::vector<int>(12, 0));
    EXPECT_TRUE(d.outsideUntouched);
}

TEST(SliceDecoder, RunsAndValuesStayInsideTheBand) {
    // A run that reaches past the band ends the slice; nothing outside the band is written.
    const auto& l = fieldcodec::luminanceTable();
    const auto d = decodePayload(
        Alphabet::Luminance, l,
        [&](BitWriter& w) {
            w.code(l, 129); // 1
            w.code(l, 4);   // run of 277 + 4095
            w.put(4095, 12);
            w.code(l, 129);
        },
        3, 2);
    EXPECT_EQ(d.status, SliceStatus::Complete);
    EXPECT_EQ(d.band, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(d.outsideUntouched);

    const auto full = decodePayload(
        Alphabet::Luminance, l,
        [&](BitWriter& w) {
            // Eight values for six places: 7 and 8 must be dropped and not land in the border.
            for (int i = 0; i < 8; ++i) {
                w.code(l, static_cast<uint8_t>(129 + i));
            }
        },
        3, 2);
    EXPECT_EQ(full.band, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(full.outsideUntouched);
}

TEST(SliceDecoder, PayloadCutShortReportsRunningOutOfWords) {
    const auto& l = fieldcodec::luminanceTable();
    // The stream is built by hand because decodePayload would append zero words, and the escape
    // could then take its missing bits from them.
    BitWriter w;
    w.code(l, 129);
    w.code(l, 1); // escape whose 12 extra bits are missing
    const auto bytes = w.bytes();
    fieldcodec::FieldStream stream(bytes.data(), bytes.size());
    // Eight samples are more than the payload can give, so the band is not full when the words end
    // and the status cannot be Complete.
    std::vector<int16_t> band(8, 0);
    const fieldcodec::BandTarget target{band.data(), 8, 8, 1};
    EXPECT_EQ(
        decodeSlicePayload(stream, l, Alphabet::Luminance, 8, SampleUnit::ThirtySeconds, target),
        SliceStatus::OutOfWords);
    EXPECT_EQ(band[0], 1);
}

// One direct value, decoded with a given q and output unit, and the sample it must give.
struct DequantCase {
    int16_t q;
    int coded;
    SampleUnit unit;
    int expected;
};

TEST(SliceDecoder, DequantisationOfBothUnits) {
    const DequantCase cases[] = {
        {8, 5, SampleUnit::ThirtySeconds, 5},   {8, -123, SampleUnit::ThirtySeconds, -123},
        {3, 5, SampleUnit::ThirtySeconds, 2},   {3, -5, SampleUnit::ThirtySeconds, -2},
        {-8, 5, SampleUnit::ThirtySeconds, -5}, {1000, 100, SampleUnit::ThirtySeconds, 12500},
        {3, 5, SampleUnit::SixtyFourths, 3},    {3, -5, SampleUnit::SixtyFourths, -3},
        {16, 7, SampleUnit::SixtyFourths, 28},  {-16, 7, SampleUnit::SixtyFourths, -28},
    };
    const auto& l = fieldcodec::luminanceTable();
    for (const auto& c : cases) {
        const auto d = decodePayload(
            Alphabet::Luminance, l,
            [&](BitWriter& w) { w.code(l, static_cast<uint8_t>(c.coded + 128)); }, 1, 1, c.q,
            c.unit);
        EXPECT_EQ(d.band[0], c.expected) << "Q " << c.q << " v " << c.coded;
    }
}

// A full band ends the payload right after the code that fills it, also where that code and
// the next share one lookup.
TEST(SliceDecoder, FullBandEndsRightAfterItsLastCode) {
    const auto& l = fieldcodec::luminanceTable();
    // The first four symbols are direct values that fill one sample each, so a band of a given
    // width ends after that many codes. The symbols behind them give the decoder something to read
    // too far into.
    const uint8_t symbols[] = {127, 129, 127, 129, 252, 127};
    for (int width = 1; width <= 4; ++width) {
        BitWriter w;
        uint64_t expectedEnd = 0;
        for (size_t i = 0; i < std::size(symbols); ++i) {
            w.code(l, symbols[i]);
            // Only the codes that fill the band count. For width 2 the expected end is the length
            // of the code for 127 plus that for 129.
            if (static_cast<int>(i) < width) {
                expectedEnd += static_cast<uint64_t>(l.codeOf(symbols[i]).length);
            }
        }
        w.word(0);
        w.word(0);
        const auto bytes = w.bytes();
        fieldcodec::FieldStream stream(bytes.data(), bytes.size());
        std::vector<int16_t> band(static_cast<size_t>(width), kSentinel);
        const fieldcodec::BandTarget target{band.data(), width, width, 1};
        EXPECT_EQ(decodeSlicePayload(stream, l, Alphabet::Luminance, 8, SampleUnit::ThirtySeconds,
                                     target),
                  SliceStatus::Complete);
        EXPECT_EQ(stream.bitPosition(), expectedEnd) << "width " << width;
    }
}

// A random payload of values, runs and short escapes of an alphabet; `cut` drops the last
// words, so that it runs out before its band is full.
std::vector<uint8_t> randomPayload(Alphabet alphabet, const fieldcodec::CodeTable& table,
                                   uint32_t seed, int symbols, bool cut) {
    BitWriter w;
    uint32_t state = seed;
    // A linear congruential generator, so a seed gives the same payload on each run. The low bits
    // of such a generator repeat after short periods; the shift drops eight of them.
    const auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int i = 0; i < symbols; ++i) {
        const uint32_t pick = next(100);
        if (alphabet == Alphabet::Luminance) {
            if (pick < 70) {
                w.code(table, static_cast<uint8_t>(118 + next(21))); // values -10..10
            } else if (pick < 85) {
                w.code(table, static_cast<uint8_t>(252 + next(4))); // runs of 1..4
            } else if (pick < 95) {
                w.code(table, 2); // a run of 5..20
                w.put(next(16), 4);
            } else {
                w.code(table, 0); // an escaped value
                w.put(next(256), 8);
            }
        } else {
            if (pick < 75) {
                const uint32_t symbol = 22 + next(21); // values -10..10 but not 0
                // Symbol 32 has no code in the chrominance tables, so it is replaced by 33, the
                // value 1.
                w.code(table, static_cast<uint8_t>(symbol == 32 ? 33 : symbol));
            } else if (pick < 95) {
                w.code(table, static_cast<uint8_t>(65 + next(20))); // runs of 1..20
            } else {
                w.code(table, 255); // an escaped value
                w.put(next(1024), 10);
            }
        }
    }
    auto bytes = w.bytes();
    // Dividing and multiplying by 4 keeps whole words: 52 bytes become 26 and then 24. Cutting
    // inside a word would test something else than missing words.
    bytes.resize(cut ? bytes.size() / 2 / 4 * 4 : bytes.size());
    return bytes;
}

// Payloads decoded two at a time, taking turns, must give what each gives alone: the same
// samples, status and end position, whichever payload ends first and however they fail.
TEST(SliceDecoder, PayloadsInTurnsDecodeAsEachAlone) {
    // symbols counts the draws of randomPayload, not samples: one draw can cover up to 20 samples
    // with a run.
    struct Case {
        Alphabet alphabet;
        int width;
        int height;
        int symbols;
        bool cut;
    };
    // The third case has ten draws, which cover at most 200 of its 414 samples, so a band can also
    // stay unfilled without a cut. The fifth has width 0 and nothing to fill.
    const Case cases[] = {
        {Alphabet::Luminance, 90, 72, 4000, false},  {Alphabet::Chrominance, 45, 36, 900, false},
        {Alphabet::Luminance, 23, 18, 10, false},    {Alphabet::Luminance, 180, 144, 9000, true},
        {Alphabet::Chrominance, 0, 18, 50, false},   {Alphabet::Chrominance, 12, 18, 400, true},
        {Alphabet::Luminance, 360, 20, 3000, false}, {Alphabet::Chrominance, 90, 144, 5000, false},
    };
    constexpr size_t kCount = std::size(cases);
    const fieldcodec::CodeTable* tables[2] = {&fieldcodec::luminanceTable(),
                                              &fieldcodec::chrominanceTable1()};
    std::vector<std::vector<uint8_t>> streams;
    std::vector<std::vector<int16_t>> alone;
    std::vector<std::vector<int16_t>> inTurns;
    for (size_t i = 0; i < kCount; ++i) {
        const Case& c = cases[i];
        const auto& table = *tables[c.alphabet == Alphabet::Luminance ? 0 : 1];
        streams.push_back(
            randomPayload(c.alphabet, table, static_cast<uint32_t>(i + 1), c.symbols, c.cut));
        // Rows have three spare samples, and one more follows the last row. Comparing whole
        // vectors thus also shows a write outside the band that only one of the two ways makes.
        const size_t samples = static_cast<size_t>(c.width + 3) * c.height + 1;
        alone.emplace_back(samples, kSentinel);
        inTurns.emplace_back(samples, kSentinel);
    }
    // The buffers are not reset between the two units. Both sides hold equal samples after the
    // first pass, so samples that a short payload never reaches still compare equal in the second.
    for (const SampleUnit unit : {SampleUnit::ThirtySeconds, SampleUnit::SixtyFourths}) {
        std::vector<fieldcodec::SlicePayload> payloads;
        std::vector<SliceStatus> statuses;
        std::vector<uint64_t> ends;
        for (size_t i = 0; i < kCount; ++i) {
            const Case& c = cases[i];
            const auto& table = *tables[c.alphabet == Alphabet::Luminance ? 0 : 1];
            // A different q for each payload, 5 to 12, so that mixing up the state of two payloads
            // changes samples.
            const int16_t q = static_cast<int16_t>(5 + i);
            fieldcodec::FieldStream stream(streams[i].data(), streams[i].size());
            // Taken before decodeSlicePayload moves the stream, so both ways start from the same
            // bit.
            const fieldcodec::FieldStream::Window window = stream.readableWindow();
            const fieldcodec::BandTarget band{alone[i].data(), c.width + 3, c.width, c.height};
            statuses.push_back(decodeSlicePayload(stream, table, c.alphabet, q, unit, band));
            ends.push_back(stream.bitPosition());
            payloads.push_back({window,
                                0,
                                &table,
                                c.alphabet,
                                q,
                                {inTurns[i].data(), c.width + 3, c.width, c.height}});
        }
        // The pointers are collected only after payloads is complete, because a push_back that
        // reallocates would leave earlier ones dangling.
        std::vector<fieldcodec::SlicePayload*> list;
        for (auto& payload : payloads) {
            list.push_back(&payload);
        }
        fieldcodec::decodeSlicePayloads(list, unit);
        for (size_t i = 0; i < kCount; ++i) {
            // decodeSlicePayloads reports through the payload objects, so status and end are
            // compared per payload as well as the samples.
            EXPECT_EQ(payloads[i].status, statuses[i]) << "payload " << i;
            EXPECT_EQ(payloads[i].end, ends[i]) << "payload " << i;
            EXPECT_EQ(inTurns[i], alone[i]) << "payload " << i;
        }
        // Makes sure that the cases really include both a payload that runs out and one that fills
        // its band.
        EXPECT_EQ(statuses[3], SliceStatus::OutOfWords);
        EXPECT_EQ(statuses[0], SliceStatus::Complete);
    }
}

} // namespace
