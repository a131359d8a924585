/*
 * Checks that coded fields end up on the right rows of a picture with three bytes per pixel, and
 * that damaged streams are reported without spoiling the picture already in the buffer. Streams
 * come from buildField, are in some cases then damaged, and go to decodeFields, which fills the
 * output with a known pattern before it decodes. The returned Decoded pairs the codec's params
 * with that buffer, so a test can tell written lines from lines left alone. The helper's calls
 * share one static codec, and the thread count is set outside that codec, so both carry over from
 * one test to the next.
 */
#include "decode/field_codec.h"
#include "field_stream_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fieldcodec::ErrorKind;
using fieldcodec::FieldCodec;
using fieldcodec::FieldCodecParams;
using fieldtest::BitWriter;
using fieldtest::CodedSlice;

// These are slice ids, used as keys in buildField's map and compared with error.slice. They are
// not positions in the stream: id 3 comes last.
constexpr int kLumaLow = 39; // slice of the Y plane's LL band
constexpr int kCbLow = 40;
constexpr int kLumaHighHigh2 = 3; // Y band 1, the last slice of the stream
// The previous picture: bytes that no grey picture has (blue, green and red differ).
uint8_t untouchedByte(size_t i) {
    // Gives 0x35, 0x75, 0xB5 and then repeats, so the three bytes of a pixel differ from each
    // other.
    return static_cast<uint8_t>(0x35 + 0x40 * (i % 3));
}
constexpr uint16_t kWholeLevels = 256; // Q that makes coded values whole pixel levels

// The LL band of Y with a vertical gradient: coded row r is `sign` * (r - rows / 2) * 10.
CodedSlice lumaGradient(int rows, int sign) {
    // With 18 rows the values run from -90 to 80, with 16 rows from -80 to 70. Both stay inside
    // the -123..123 that lumaValues can write with one symbol each; a steeper gradient or more
    // rows could leave that range.
    std::vector<int> values;
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < 23; ++x) {
            values.push_back(sign * (r - rows / 2) * 10);
        }
    }
    return {0x81, kWholeLevels, fieldtest::lumaValues(values)};
}

// Rows of the Y LL band for one field. At 23 values a row, the 18 rows of a 625-line field make
// the 414 values used elsewhere in these tests.
int lowRows(bool is525) {
    return is525 ? 16 : 18;
}

// Only the Y LL slice is coded; buildField writes the others as empty. A sign of -1 turns the
// gradient upside down, which gives a second field that can be told from the first.
std::vector<uint8_t> gradientField(int parity, bool is525, int sign = 1) {
    return fieldtest::buildField(parity, {{kLumaLow, lumaGradient(lowRows(is525), sign)}});
}

// Result of one decode. The size-based helpers rely on the dimensions the codec wrote into params,
// so after a failed decode that leaves them at zero only allUntouched is meaningful.
struct Decoded {
    FieldCodecParams params;
    std::vector<uint8_t> output;
    bool ok;

    // Uses rowLength rather than outputWidth because stored rows can carry padding: at step 3 a
    // row is 92 pixels, or 276 bytes, for a picture 90 wide.
    size_t rowBytes() const { return static_cast<size_t>(params.rowLength) * 3; }
    // Row d of the picture on screen (0 = top).
    std::vector<uint8_t> displayLine(int d) const {
        const auto* p = output.data() + (params.outputHeight - 1 - d) * rowBytes();
        return {p, p + rowBytes()};
    }
    // The index restarts at 0 for the line, yet still matches the pattern laid over the whole
    // buffer, because a row's byte count is a multiple of 3.
    bool lineUntouched(int d) const {
        const auto line = displayLine(d);
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != untouchedByte(i)) {
                return false;
            }
        }
        return true;
    }
    // Scans the whole buffer, including the part behind the picture, and needs no dimensions, so
    // it also works when the decode failed.
    bool allUntouched() const {
        for (size_t i = 0; i < output.size(); ++i) {
            if (output[i] != untouchedByte(i)) {
                return false;
            }
        }
        return true;
    }
};

// A null second means a lone field. The field pointers in params are borrowed from the arguments,
// so they must not be read after the call when a temporary was passed; the output pointer stays
// good because moving a vector keeps its buffer.
Decoded decodeFields(const std::vector<uint8_t>& first, int step, bool is525,
                     const std::vector<uint8_t>* second = nullptr, bool lineDoubling = true,
                     const fieldcodec::FieldCodecCore& core = fieldcodec::plainCore()) {
    // Shared by the calls on purpose or not, this instance sees sizes, steps and failures in
    // succession, so a result must not depend on what was decoded before.
    static FieldCodec codec;
    Decoded r;
    // Larger than the biggest picture tested: 720 * 576 * 3 is 1244160 bytes of 1327104, which
    // leaves pattern bytes behind the picture to check for overruns.
    r.output.resize(768 * 576 * 3);
    for (size_t i = 0; i < r.output.size(); ++i) {
        r.output[i] = untouchedByte(i);
    }
    r.params.frameHeight = is525 ? 486 : 576;
    r.params.step = step;
    r.params.firstField = first.data();
    r.params.firstLength = first.size();
    if (second) {
        r.params.secondField = second->data();
        r.params.secondLength = second->size();
    }
    r.params.output = r.output.data();
    r.params.outputCapacity = r.output.size();
    r.params.lineDoubling = lineDoubling;
    r.ok = codec.decode(r.params, core);
    return r;
}

// Line doubling is off here, so the lines of the missing field must still show the pattern.
TEST(FieldCodec, ParityPlacesTheFieldOnItsDisplayLines) {
    for (const bool is525 : {false, true}) {
        const Decoded even = decodeFields(gradientField(0, is525), 0, is525, nullptr, false);
        const Decoded odd = decodeFields(gradientField(1, is525), 0, is525, nullptr, false);
        ASSERT_TRUE(even.ok && odd.ok);
        const int lines = is525 ? 486 : 576;
        EXPECT_EQ(even.params.outputWidth, 720);
        EXPECT_EQ(even.params.outputHeight, lines);
        // 625-line: parity 0 fills the even display lines; 525-line: the odd ones.
        const int evenOffset = is525 ? 1 : 0;
        // In a 625-line picture i = 0 gives filled 0 and other 1; in a 525-line picture it gives
        // filled 1 and other 0. Both fields carry the same gradient, so line i of one must equal
        // line i of the other, one display line apart.
        for (int i = 0; i < lines / 2; ++i) {
            const int filled = 2 * i + evenOffset;
            const int other = 2 * i + 1 - evenOffset;
            ASSERT_FALSE(even.lineUntouched(filled)) << is525 << " " << i;
            ASSERT_TRUE(even.lineUntouched(other)) << is525 << " " << i;
            ASSERT_EQ(even.displayLine(filled), odd.displayLine(other)) << is525 << " " << i;
            ASSERT_TRUE(odd.lineUntouched(filled));
        }
        // The gradient runs down the picture: the field's first line is the top line.
        EXPECT_LT(even.displayLine(evenOffset)[0], even.displayLine(lines - 2 + evenOffset)[0]);
    }
}

TEST(FieldCodec, LoneFieldIsLineDoubled) {
    for (const bool is525 : {false, true}) {
        for (int parity = 0; parity < 2; ++parity) {
            const Decoded r = decodeFields(gradientField(parity, is525), 0, is525);
            const Decoded plain =
                decodeFields(gradientField(parity, is525), 0, is525, nullptr, false);
            const int lines = r.params.outputHeight;
            const int offset = is525 ? 1 - parity : parity;
            for (int d = 0; d < lines; ++d) {
                if (d % 2 == offset) {
                    ASSERT_EQ(r.displayLine(d), plain.displayLine(d));
                } else {
                    // Copy of the line below on screen; the bottom line copies the one above.
                    const int source = d + 1 < lines ? d + 1 : d - 1;
                    ASSERT_EQ(r.displayLine(d), plain.displayLine(source)) << d;
                }
            }
        }
    }
}

TEST(FieldCodec, ReducedStepsDecodeTheFirstFieldOnly) {
    struct Case {
        bool is525;
        int step, width, height, rowLength;
    };
    // Step 1 halves the width and keeps the lines of one field (288 or 243); further steps halve
    // both, rounding down, so 243 becomes 121 and then 60. Row lengths here are multiples of 4,
    // which turns 90 into 92.
    const Case cases[] = {{false, 1, 360, 288, 360}, {false, 2, 180, 144, 180},
                          {false, 3, 90, 72, 92},    {true, 1, 360, 243, 360},
                          {true, 2, 180, 121, 180},  {true, 3, 90, 60, 92}};
    // Four bytes that hold no valid field. Passing them as the second field proves it is ignored
    // at reduced steps, since the decode must still succeed.
    const std::vector<uint8_t> broken = {1, 2, 3, 4};
    for (const auto& c : cases) {
        const Decoded r = decodeFields(gradientField(0, c.is525), c.step, c.is525, &broken);
        ASSERT_TRUE(r.ok) << c.step;
        EXPECT_EQ(r.params.outputWidth, c.width);
        EXPECT_EQ(r.params.outputHeight, c.height);
        EXPECT_EQ(r.params.rowLength, c.rowLength);
        // Index of the first byte after the stored picture, for example 276 * 72 = 19872 at step 3
        // with 625 lines.
        const size_t used = r.rowBytes() * c.height;
        EXPECT_EQ(r.output[used], untouchedByte(used)) << "rows beyond the picture";
        EXPECT_FALSE(r.lineUntouched(0));
        if (c.rowLength > c.width) {
            EXPECT_EQ(r.displayLine(0)[3 * c.width], 0) << "row padding is black";
        }
        // Top of the picture (the field's first line) is the last stored row.
        EXPECT_LT(r.displayLine(0)[0], r.displayLine(c.height - 1)[0]);
    }
}

TEST(FieldCodec, OnlyLowBandsGiveSmoothGreyPlanesAtStepThree) {
    // Y LL coded 50 everywhere: 50 levels above mid grey after two levels of synthesis.
    const auto field = fieldtest::buildField(
        0, {{kLumaLow, {0x81, kWholeLevels, fieldtest::lumaValues(std::vector<int>(414, 50))}}});
    const Decoded r = decodeFields(field, 3, false);
    ASSERT_TRUE(r.ok);
    for (int d = 0; d < 72; ++d) {
        const auto line = r.displayLine(d);
        // Stops after 90 pixels because the remaining two of the 92 in the row are black padding,
        // not grey.
        for (int x = 0; x < 90 * 3; ++x) {
            // Y = 178, chroma neutral: 1.164 * 162 = 188.6
            ASSERT_NEAR(line[x], 188, 1) << d << "," << x;
        }
    }
}

// Builds a field, lets `corrupt` change its bytes, and decodes it.
struct Corruption {
    const char* name;
    // A function rather than ready bytes, so each case builds its own stream when the loop reaches
    // it.
    std::function<std::vector<uint8_t>()> stream;
    // The empty stream is expected to fail with kind None, so the kind alone does not tell success
    // from failure; ok and the code do.
    ErrorKind kind;
    int code;
    // Expected error.slice: a slice id, or 0 when the failure comes before any slice. It need not
    // be the damaged slice: a stray word after slice 39 is reported against slice 12.
    int slice;
};

// Takes raw table symbols instead of values, so a test can code a symbol that the decoder must
// refuse, such as 253 after the accepted 33 and 34.
std::vector<uint8_t> withCbSymbols(std::vector<uint8_t> symbols) {
    return fieldtest::buildField(0, {{kLumaLow, lumaGradient(18, 1)},
                                     {kCbLow, {0x83, 8, [symbols](BitWriter& w) {
                                                   for (uint8_t s : symbols) {
                                                       w.code(fieldcodec::chrominanceTable1(), s);
                                                   }
                                               }}}});
}

// Cuts the stream eight words after the start of the given slice, counting the word with its type
// byte. Only the two slices coded here have an entry in words, so slice must be one of them.
std::vector<uint8_t> truncatedInside(int slice) {
    std::map<int, size_t> words;
    std::map<int, CodedSlice> slices = {{kLumaLow, lumaGradient(18, 1)}};
    // At one bit or more per value, 2000 values take over 60 words, so the cut surely falls inside
    // this slice. The 414 values of the gradient likewise need more than eight words.
    slices[kLumaHighHigh2] = {0x81, 8, fieldtest::lumaValues(std::vector<int>(2000, 3))};
    auto bytes = fieldtest::buildField(0, slices, &words);
    // If the slice starts at word 20, 28 words or 112 bytes remain.
    bytes.resize((words[slice] + 8) * 4);
    return bytes;
}

TEST(FieldCodec, CorruptFirstFieldLeavesThePreviousPicture) {
    const Corruption cases[] = {
        {"parity byte",
         [] {
             auto b = gradientField(0, false);
             // Words are little-endian and filled from the top bit, so the first header byte is
             // byte 7, not byte 4. buildField writes 0x40 or 0x41 there.
             b[7] = 0x42;
             return b;
         },
         ErrorKind::BadFieldHeader, fieldcodec::kNoField, 0},
        {"second header byte",
         [] {
             auto b = gradientField(0, false);
             b[6] = 0x01;
             return b;
         },
         ErrorKind::BadFieldHeader, fieldcodec::kNoField, 0},
        {"no leading sync word",
         [] {
             auto b = gradientField(0, false);
             b[0] = 0;
             return b;
         },
         ErrorKind::BadFieldHeader, fieldcodec::kNoField, 0},
        {"empty stream", [] { return std::vector<uint8_t>(); }, ErrorKind::None,
         fieldcodec::kNoField, 0},
        {"truncated in a middle slice", [] { return truncatedInside(kLumaLow); },
         ErrorKind::OutOfWords, fieldcodec::kFieldFailed, kLumaLow},
        {"invalid chrominance symbol",
         [] {
             return withCbSymbols({33, 34, 253});
         },
         ErrorKind::InvalidSymbol, fieldcodec::kFieldFailed, kCbLow},
        {"sync word inside a payload",
         [] {
             return fieldtest::buildField(0, {{kLumaLow, {0x81, 8, [](BitWriter& w) {
                                                              fieldtest::lumaValues({1, 2})(w);
                                                              // word() first pads to a word boundary, so the sync
                                                              // pattern sits aligned between coded values, with
                                                              // the slice still far from its 414 values.
                                                              w.word(0xFFFFFFFF);
                                                              fieldtest::lumaValues({3})(w);
                                                          }}}});
         },
         ErrorKind::SyncInPayload, fieldcodec::kFieldFailed, kLumaLow},
        {"unknown slice type",
         [] {
             return fieldtest::buildField(0, {{kCbLow, {0x85, 8, [](BitWriter&) {}}}});
         },
         ErrorKind::BadSliceType, fieldcodec::kFieldFailed, kCbLow},
        {"word between payload and sync",
         [] {
             return fieldtest::buildField(0, {{kLumaLow, {0x81, 8, [](BitWriter& w) {
                                                              fieldtest::lumaValues(
                                                                  std::vector<int>(414, 1))(w);
                                                              // The 414 values before it fill the band completely,
                                                              // so this word is met where the next sync word is
                                                              // due rather than read as more coded values.
                                                              w.word(0x12345678);
                                                          }}}});
         },
         ErrorKind::MissingSync, fieldcodec::kFieldFailed, 12},
    };
    for (const auto& c : cases) {
        const auto stream = c.stream();
        const Decoded r = decodeFields(stream, 0, false);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.params.errorCode, c.code) << c.name;
        EXPECT_EQ(r.params.error.kind, c.kind) << c.name;
        EXPECT_EQ(r.params.error.slice, c.slice) << c.name;
        EXPECT_TRUE(r.allUntouched()) << c.name;
        EXPECT_EQ(r.params.outputWidth, 0) << c.name;
    }
}

// Running out of words is an error in a middle slice but not in the last one, where the picture is
// still delivered and the code is kSuccess.
TEST(FieldCodec, TruncationInsideTheLastSliceIsShown) {
    const Decoded r = decodeFields(truncatedInside(kLumaHighHigh2), 0, false);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.params.errorCode, fieldcodec::kSuccess);
    EXPECT_FALSE(r.lineUntouched(0));
    // At step 2 the last slice is not needed and is passed over.
    EXPECT_TRUE(decodeFields(truncatedInside(kLumaHighHigh2), 2, false).ok);
}

// The two fields of a picture on one thread and on two: each case must leave the same picture
// and the same error record either way.
TEST(FieldCodec, TwoFieldsOnOneOrTwoThreads) {
    const auto good0 = gradientField(0, false, 1);
    // The opposite gradient makes the two fields differ, so swapped or repeated fields would not
    // pass the interleaving check.
    const auto good1 = gradientField(1, false, -1);
    auto bad0 = good0;
    bad0[7] = 0x45;
    auto bad1 = truncatedInside(kLumaLow);
    // truncatedInside builds a parity 0 field; this makes it parity 1, so that it is a proper
    // partner for good0 and fails only through its truncation.
    bad1[7] = 0x41;
    // Reference pictures, decoded before the loop sets a thread count, so that both settings are
    // compared with the same results.
    const Decoded alone0 = decodeFields(good0, 0, false, nullptr, false);
    const Decoded alone1 = decodeFields(good1, 0, false, nullptr, false);
    const Decoded doubled0 = decodeFields(good0, 0, false);
    for (const int threads : {1, 2}) {
        fieldcodec::setDecodeThreads(threads);
        SCOPED_TRACE(threads);
        // Interleaved by parity.
        const Decoded both = decodeFields(good0, 0, false, &good1);
        ASSERT_TRUE(both.ok);
        for (int d = 0; d < 576; ++d) {
            ASSERT_EQ(both.displayLine(d),
                      d % 2 == 0 ? alone0.displayLine(d) : alone1.displayLine(d))
                << d;
        }
        // A first field that fails leaves the whole previous picture, whatever the second does.
        const Decoded firstBad = decodeFields(bad0, 0, false, &good1);
        EXPECT_FALSE(firstBad.ok);
        EXPECT_EQ(firstBad.params.error.kind, ErrorKind::BadFieldHeader);
        EXPECT_TRUE(firstBad.allUntouched());
        // A second field that fails leaves the first field alone, line-doubled exactly as a
        // lone field: no line of the previous picture stays. Without line doubling the other
        // lines are left as they were.
        const Decoded secondBad = decodeFields(good0, 0, false, &bad1);
        EXPECT_FALSE(secondBad.ok);
        EXPECT_EQ(secondBad.params.error.kind, ErrorKind::OutOfWords);
        EXPECT_EQ(secondBad.params.error.slice, kLumaLow);
        EXPECT_EQ(secondBad.params.outputHeight, 576);
        EXPECT_EQ(secondBad.output, doubled0.output);
        const Decoded secondBadPlain = decodeFields(good0, 0, false, &bad1, false);
        EXPECT_EQ(secondBadPlain.output, alone0.output);
        // Two fields of the same parity: the second is placed over the first, and the lines
        // neither fills are line-doubled, so that none keeps the previous picture.
        const auto other0 = gradientField(0, false, -1);
        const Decoded same = decodeFields(good0, 0, false, &other0);
        ASSERT_TRUE(same.ok);
        // other0 covers the lines good0 had filled, so the result must equal other0 decoded alone,
        // with no trace of the first field.
        const Decoded aloneOther = decodeFields(other0, 0, false);
        EXPECT_EQ(same.output, aloneOther.output);
        const Decoded samePlain = decodeFields(good0, 0, false, &other0, false);
        EXPECT_EQ(samePlain.output, decodeFields(other0, 0, false, nullptr, false).output);
    }
    // The setting outlives this test. The loop already ends on 2; this keeps later tests at two
    // threads even if the list above is reordered.
    fieldcodec::setDecodeThreads(2);
}

TEST(FieldCodec, KeepsTheFieldHeaderBytes) {
    // A codec of its own, because lastField is read from the instance and the one inside
    // decodeFields cannot be reached from here.
    FieldCodec codec;
    const auto field = gradientField(1, false);
    std::vector<uint8_t> out(768 * 576 * 3);
    FieldCodecParams p;
    p.firstField = field.data();
    p.firstLength = field.size();
    p.output = out.data();
    p.outputCapacity = out.size();
    ASSERT_TRUE(codec.decode(p, fieldcodec::plainCore()));
    EXPECT_EQ(codec.lastField().parity, 1);
    EXPECT_EQ(codec.lastField().extra[0], 0x10);
    // buildField writes 14 extra header bytes, 0x10 + i, so the last one is 0x10 + 13 = 0x1D.
    // Checking the first and the last catches a shifted or shortened copy.
    EXPECT_EQ(codec.lastField().extra[13], 0x1D);
}

} // namespace
