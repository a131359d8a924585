/*
 * Turns the bytes of one field into three planes of samples. decodeField packs the bytes into
 * words and moves a single WordReader through the field header and then the slices in kSliceOrder,
 * so each step relies on the position the one before it left. readPayload fills a band's values
 * through readSymbol; they are dequantised into the band's rectangle of the plane, and once the
 * slices are read, synthesise merges the bands in place, level by level. decodeSymbol and
 * readSliceValues run the same reader over short inputs padded with zero words.
 */
#include "encoder/reference_decoder.h"

#include "testkit/field_codec_encoder_bands.h"
#include "testkit/field_codec_encoder_tables.h"

#include <optional>

namespace reference {

namespace {

using testkit::field_codec::BandRect;
using testkit::field_codec::codeTable;
using testkit::field_codec::kSliceOrder;
using testkit::field_codec::TableId;

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// Reads bits from the most significant bit of each word, and tells when the reading enters
// a word that is a sync word.
class WordReader {
public:
    explicit WordReader(std::vector<uint32_t> words) : words_(std::move(words)) {}

    size_t wordCount() const { return words_.size(); }
    size_t word() const { return position_ / 32; }
    size_t bitPosition() const { return position_; }
    bool atWordStart() const { return position_ % 32 == 0; }
    // The unsigned size() - 1 needs at least one word, which the callers make sure of. The last
    // two words cannot be a sync word: of 5 words, i may be 0 to 2. In a run of all-ones words
    // just the last one counts, since the next word must differ.
    bool isSync(size_t i) const {
        return i + 1 < words_.size() - 1 && words_[i] == kAllOnes && words_[i + 1] != kAllOnes;
    }
    // A position already on a word boundary stays: 32 remains 32, while 33 becomes 64.
    void alignToWord() { position_ = (position_ + 31) / 32 * 32; }
    // Adds a whole word without aligning, so callers stand at a word start first.
    void skipWord() { position_ += 32; }

    // One bit, or nullopt past the last word; with `payload`, entering a sync word is an
    // error that `syncHit` reports.
    std::optional<int> bit(bool payload) {
        const size_t i = position_ / 32;
        if (i >= words_.size()) {
            return std::nullopt;
        }
        // Tested at the first bit of a word, before anything is consumed, so the position still
        // points at the sync word when this fails.
        if (payload && position_ % 32 == 0 && isSync(i)) {
            syncHit = true;
            return std::nullopt;
        }
        const int value = static_cast<int>((words_[i] >> (31 - position_ % 32)) & 1u);
        ++position_;
        return value;
    }
    // Counts above 32 are allowed when just the presence of the bits matters: the earlier bits are
    // shifted out of value. After a failure the bits read so far stay consumed.
    std::optional<uint32_t> bits(int count, bool payload) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const std::optional<int> b = bit(payload);
            if (!b) {
                return std::nullopt;
            }
            value = (value << 1) | static_cast<uint32_t>(*b);
        }
        return value;
    }

    // Set by bit() and not cleared again; readPayload uses it to tell a sync word from the end of
    // the words, as both give nullopt.
    bool syncHit = false;

private:
    std::vector<uint32_t> words_;
    size_t position_ = 0;
};

// Canonical decoding as in JPEG's DECODE: the first code and the first symbol index of each
// length, built from the counts alone.
int readSymbol(WordReader& reader, int table, bool* outOfBits) {
    const auto& t = codeTable(static_cast<TableId>(table));
    int32_t code = 0;
    int32_t first = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const std::optional<int> b = reader.bit(true);
        if (!b) {
            *outOfBits = true;
            return -1;
        }
        code = (code << 1) | *b;
        const int count = t.counts[length - 1];
        // code never falls below first, so the index is not negative. With counts 0, 2 for lengths
        // 1 and 2, the codes 00 and 01 pick symbols 0 and 1; then first becomes (0 + 2) << 1 = 4,
        // so codes of length 3 start at 100.
        if (code - first < count) {
            return t.symbols[static_cast<size_t>(index + code - first)];
        }
        index += count;
        first = (first + count) << 1;
    }
    // No code matched within 16 bits; outOfBits stays untouched, which lets the caller tell this
    // from a lack of bits.
    return -1;
}

enum class Outcome { Done, OutOfWords, SyncInPayload, Invalid };

// Decodes a payload into `values` (raster order of the band).
Outcome readPayload(WordReader& reader, bool chroma, int table, std::vector<int32_t>& values) {
    size_t cursor = 0;
    const auto failure = [&]() {
        return reader.syncHit ? Outcome::SyncInPayload : Outcome::OutOfWords;
    };
    // There is no end symbol: the payload ends when the band is full. Runs just move the cursor,
    // so values must come in filled with zeros. A run past the end also finishes the band.
    while (cursor < values.size()) {
        bool outOfBits = false;
        const int s = readSymbol(reader, table, &outOfBits);
        if (outOfBits) {
            return failure();
        }
        if (s < 0) {
            return Outcome::Invalid;
        }
        int64_t value = 0;
        uint32_t run = 0;
        bool isRun = false;
        const auto extra = [&](int n) { return reader.bits(n, true); };
        if (!chroma) {
            if ((s >= 5 && s <= 127) || (s >= 129 && s <= 251)) {
                value = s - 128;
            } else if (s >= 252) {
                run = static_cast<uint32_t>(s - 251);
                isRun = true;
            } else if (s >= 2 && s <= 4) {
                const int n = s == 2 ? 4 : (s == 3 ? 8 : 12);
                const auto a = extra(n);
                if (!a) {
                    return failure();
                }
                // The three forms continue the short runs of 1 to 4 without a gap: 5 to 20, 21 to
                // 276 and 277 to 4372.
                run = *a + (s == 2 ? 5u : (s == 3 ? 21u : 277u));
                isRun = true;
            } else {
                // Symbol 128, which would otherwise mean the value 0, arrives here beside 0 and 1
                // and takes 16 extra bits.
                const int n = s == 0 ? 8 : (s == 1 ? 12 : 16);
                const auto a = extra(n);
                if (!a) {
                    return failure();
                }
                // The lower half of the extra bits holds positive values, the upper half negative
                // ones. For symbol 0, 0 to 127 give 124 to 251 and 128 to 255 give -251 to -124.
                const int64_t half = int64_t{1} << (n - 1);
                const int64_t plus = s == 0 ? 124 : (s == 1 ? 252 : 2300);
                const int64_t minus = s == 0 ? 379 : (s == 1 ? 4347 : 67835);
                value = *a < half ? *a + plus : *a - minus;
                value = static_cast<int16_t>(value);
            }
        } else {
            // Each base is the previous base plus 2 to the power of its bits, such as 570 + 512 =
            // 1082, so the runs follow on from the 59 that symbol 123 gives.
            static constexpr struct {
                int symbol, bits, base;
            } kRuns[] = {{250, 1, 60},  {249, 2, 62},    {248, 3, 66},    {247, 4, 74},
                         {246, 5, 90},  {245, 6, 122},   {244, 7, 186},   {243, 8, 314},
                         {242, 9, 570}, {241, 10, 1082}, {240, 14, 2106}, {239, 16, 18490}};
            if ((s >= 0 && s <= 31) || (s >= 33 && s <= 64)) {
                value = s - 32;
            } else if (s >= 65 && s <= 123) {
                run = static_cast<uint32_t>(s - 64);
                isRun = true;
            } else if (s == 255 || s == 254) {
                const int n = s == 255 ? 10 : 14;
                const auto a = extra(n);
                if (!a) {
                    return failure();
                }
                const bool negative = (*a >> (n - 1)) & 1u;
                // This is unsigned arithmetic: with 10 bits, 512 - 1056 wraps to 4294966752, and
                // the cast to int32_t at the store below turns it into -544. The ranges are 33 to
                // 544 and 545 to 8736 in magnitude.
                value = s == 255 ? (negative ? *a - 1056 : *a + 33)
                                 : (negative ? *a - 16928 : *a + 545);
            } else {
                bool found = false;
                for (const auto& r : kRuns) {
                    if (r.symbol == s) {
                        const auto a = extra(r.bits);
                        if (!a) {
                            return failure();
                        }
                        run = (*a + static_cast<uint32_t>(r.base)) % 65536u;
                        found = true;
                        isRun = true;
                    }
                }
                if (!found) {
                    return Outcome::Invalid;
                }
            }
        }
        if (isRun) {
            cursor += run;
        } else {
            values[cursor++] = static_cast<int32_t>(value);
        }
    }
    return Outcome::Done;
}

// The type byte chooses the alphabet, not the plane; the plane then selects between the two chroma
// tables.
bool isChromaType(uint32_t type) {
    return type == 0x83 || type == 0x84;
}
bool isLumaType(uint32_t type) {
    return type == 0x81 || type == 0x82;
}

// The first byte is the least significant: 78 56 34 12 becomes 0x12345678. One to three bytes left
// at the end are dropped.
std::vector<uint32_t> wordsOf(const std::vector<uint8_t>& stream) {
    std::vector<uint32_t> words(stream.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint32_t>(stream[4 * i]) | (uint32_t{stream[4 * i + 1]} << 8) |
                   (uint32_t{stream[4 * i + 2]} << 16) | (uint32_t{stream[4 * i + 3]} << 24);
    }
    return words;
}

// Reflects an index at both ends without repeating the end sample: for n = 5 the period is 8, so
// -2 gives 2 and 5 gives 3. A single sample needs its own case, as its period would be 0.
int mirror(int i, int n) {
    if (n == 1) {
        return 0;
    }
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0) {
        i += period;
    }
    return i < n ? i : period - i;
}

} // namespace

int decodeSymbol(int table, const std::vector<int>& bits, size_t* used) {
    // The spare zero words let a string shorter than its code read on as zeros, so used may come
    // out larger than the string.
    std::vector<uint32_t> words((bits.size() + 31) / 32 + 2, 0);
    for (size_t i = 0; i < bits.size(); ++i) {
        words[i / 32] |= static_cast<uint32_t>(bits[i] & 1) << (31 - i % 32);
    }
    WordReader reader(words);
    bool outOfBits = false;
    const int symbol = readSymbol(reader, table, &outOfBits);
    *used = reader.bitPosition();
    return symbol;
}

std::vector<int32_t> readSliceValues(const std::vector<uint32_t>& words, int plane,
                                     size_t samples) {
    std::vector<uint32_t> padded = words;
    padded.push_back(0); // so that no word of the slice is the last one
    padded.push_back(0);
    WordReader reader(padded);
    // The padding guarantees at least 64 bits, so this read cannot fail even for an empty slice.
    const uint32_t type = *reader.bits(8, false);
    reader.bits(16, false);
    std::vector<int32_t> values(samples, 0);
    const bool chroma = isChromaType(type);
    if (!chroma && !isLumaType(type)) {
        return {};
    }
    const int table = chroma ? (plane == 0 ? 1 : 2) : 0;
    if (readPayload(reader, chroma, table, values) != Outcome::Done) {
        return {};
    }
    return values;
}

void synthesise(int16_t* samples, int n, int stride) {
    // The results overwrite samples, so the filter reads from this interleaved copy.
    std::vector<int32_t> x(static_cast<size_t>(n));
    // The low part goes to the even positions, the high part to the odd ones.
    const int lows = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        // For n = 5 there are 3 lows, so positions 0 to 4 take samples 0, 3, 1, 4, 2.
        const int source = i % 2 == 0 ? i / 2 : lows + i / 2;
        x[i] = samples[static_cast<ptrdiff_t>(source) * stride];
    }
    const auto at = [&](int i) { return x[mirror(i, n)]; };
    for (int j = 0; j < n; ++j) {
        int32_t y;
        if (j % 2 == 0) {
            y = 18269 * at(j) - 8744 * (at(j - 1) + at(j + 1)) - 942 * (at(j - 2) + at(j + 2)) +
                552 * (at(j - 3) + at(j + 3));
        } else {
            // Even a full 16-bit input fits in 32 bits: the magnitudes of these taps add up to
            // 48999, and 48999 * 32768 is below 2^31. With lows of 100 and highs of 0 the sum is
            // 16384 * 100, which the shift turns back into 100.
            y = 19757 * at(j) + 9687 * (at(j - 1) + at(j + 1)) - 2563 * (at(j - 2) + at(j + 2)) -
                1495 * (at(j - 3) + at(j + 3)) + 876 * (at(j - 4) + at(j + 4));
        }
        // The shift rounds down with no rounding term, and the cast keeps the low 16 bits without
        // clamping.
        samples[static_cast<ptrdiff_t>(j) * stride] = static_cast<int16_t>(y >> 14);
    }
}

DecodedField decodeField(const std::vector<uint8_t>& stream, int fieldHeight, int step) {
    DecodedField field;
    WordReader reader(wordsOf(stream));
    std::array<std::array<BandRect, 14>, 3> bands;
    for (int p = 0; p < 3; ++p) {
        field.planeWidths[p] = p == 0 ? 720 : 360;
        field.planes[p].assign(static_cast<size_t>(field.planeWidths[p]) * fieldHeight, 0);
        bands[p] = testkit::field_codec::planeBands(field.planeWidths[p], fieldHeight);
    }
    // The returned field keeps what was decoded so far, but widths and heights are still 0, as
    // they are set after synthesis.
    const auto fail = [&](ErrorKind kind, int slice) {
        field.error = kind;
        field.errorSlice = slice;
        return field;
    };

    if (reader.wordCount() < 2 || !reader.isSync(0)) {
        return fail(BadFieldHeader, -1);
    }
    reader.skipWord();
    // Cannot be empty: isSync(0) holds only with at least three words.
    const uint32_t parityByte = *reader.bits(8, false);
    const auto second = reader.bits(8, false);
    if ((parityByte != 0x40 && parityByte != 0x41) || !second || *second != 0) {
        return fail(BadFieldHeader, -1);
    }
    field.parity = static_cast<int>(parityByte & 1);
    // The rest of the header is read past without a look at its contents. It ends on a word
    // boundary, and the first slice follows directly, without a sync word of its own.
    if (!reader.bits(14 * 8, false)) {
        return fail(BadFieldHeader, -1);
    }

    for (size_t position = 0; position < kSliceOrder.size(); ++position) {
        const int slice = kSliceOrder[position];
        const bool last = position + 1 == kSliceOrder.size();
        // Slices are numbered plane by plane within a band: slice 7 is plane 1 of band 2.
        const int plane = slice % 3;
        const int band = slice / 3;
        if (position > 0) {
            reader.alignToWord();
            if (reader.word() >= reader.wordCount()) {
                // The last slice may be missing or cut short without an error; whatever was not
                // read stays zero.
                if (last) {
                    break;
                }
                return fail(OutOfWords, slice);
            }
            if (!reader.isSync(reader.word())) {
                return fail(MissingSync, slice);
            }
            reader.skipWord();
        }
        const auto type = reader.bits(8, false);
        const auto q = reader.bits(16, false);
        if (!type || !q) {
            if (last) {
                break;
            }
            return fail(OutOfWords, slice);
        }
        const bool empty = *type == 0x8F;
        if (!empty && !isLumaType(*type) && !isChromaType(*type)) {
            return fail(BadSliceType, slice);
        }
        field.emptySlices += empty ? 1 : 0;
        // A band this scale step does not need is passed over unread, so errors in its payload are
        // not reported, and its samples stay zero.
        if (empty || step > testkit::field_codec::minStepOfBand(band)) {
            // Pass over: scan to the next sync word.
            reader.alignToWord();
            while (reader.word() < reader.wordCount() && !reader.isSync(reader.word())) {
                reader.skipWord();
            }
            continue;
        }
        const BandRect& rect = bands[plane][band];
        std::vector<int32_t> values(static_cast<size_t>(rect.width) * rect.height, 0);
        const bool chroma = isChromaType(*type);
        const Outcome outcome =
            readPayload(reader, chroma, chroma ? (plane == 0 ? 1 : 2) : 0, values);
        if (outcome == Outcome::SyncInPayload) {
            return fail(SyncInPayload, slice);
        }
        if (outcome == Outcome::Invalid) {
            return fail(InvalidSymbol, slice);
        }
        if (outcome == Outcome::OutOfWords && !last) {
            return fail(OutOfWords, slice);
        }
        // The 16 bits are signed: 0xFFF8 means -8.
        const int32_t quantiser = static_cast<int16_t>(*q);
        for (int row = 0; row < rect.height; ++row) {
            for (int column = 0; column < rect.width; ++column) {
                const int32_t v = values[static_cast<size_t>(row) * rect.width + column];
                field.planes[plane][static_cast<size_t>(rect.y + row) * field.planeWidths[plane] +
                                    rect.x + column] =
                    static_cast<int16_t>((quantiser * v + 4) >> 3);
            }
        }
    }

    const int levels = step <= 1 ? 4 : (step == 2 ? 3 : 2);
    for (int p = 0; p < 3; ++p) {
        const int stride = field.planeWidths[p];
        int16_t* base = field.planes[p].data();
        int w = bands[p][13].width;
        int h = bands[p][13].height;
        for (int level = 0; level < levels; ++level) {
            // The sizes are added rather than doubled because odd lengths split unevenly, such as
            // 45 into 23 and 22.
            const int wH = bands[p][11 - 3 * level].width;  // HL of level 5 - level
            const int hL = bands[p][12 - 3 * level].height; // LH
            w += wH;
            h += hL;
            // Columns come first, across the low and high parts alike, then rows. Both passes
            // round down, so swapping them could change the result.
            for (int column = 0; column < w; ++column) {
                synthesise(base + column, h, stride);
            }
            for (int row = 0; row < h; ++row) {
                synthesise(base + static_cast<ptrdiff_t>(row) * stride, w, 1);
            }
        }
        // The finest split is horizontal, so full scale takes one more pass over the rows and none
        // over the columns.
        if (step == 0) {
            for (int row = 0; row < fieldHeight; ++row) {
                synthesise(base + static_cast<ptrdiff_t>(row) * stride, stride, 1);
            }
            w = stride;
        }
        field.widths[p] = w;
        field.heights[p] = h;
    }
    return field;
}

} // namespace reference
