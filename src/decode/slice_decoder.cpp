#include "decode/slice_decoder.h"

#include "base/bytes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fieldcodec {

namespace {

struct DequantiseThirtySeconds {
    static int16_t apply(int32_t q, int32_t v) { return static_cast<int16_t>((q * v + 4) >> 3); }
};
struct DequantiseSixtyFourths {
    static int16_t apply(int32_t q, int32_t v) { return static_cast<int16_t>(q * v / 4); }
};

// What a symbol of an alphabet asks for. Escapes read `bits` extra bits a; an escape value
// is a + positive, or a - negative when the top extra bit is set; an escape run is
// (a + positive) modulo 65536.
struct SymbolAction {
    enum Kind : uint8_t { Value, Run, EscapeValue, EscapeRun, Invalid };
    Kind kind = Invalid;
    uint8_t bits = 0;
    int32_t positive = 0; // the value or run length of a plain symbol
    int32_t negative = 0;

    // The value (or run length) of the symbol with extra bits a.
    int32_t amount(uint32_t a) const {
        switch (kind) {
        case EscapeRun:
            return (static_cast<int32_t>(a) + positive) & 0xFFFF;
        case EscapeValue:
            return static_cast<int16_t>((a >> (bits - 1)) != 0
                                            ? static_cast<int32_t>(a) - negative
                                            : static_cast<int32_t>(a) + positive);
        default:
            return positive;
        }
    }
    bool isRun() const { return kind == Run || kind == EscapeRun; }
    // What the symbol with extra bits a writes and how far it moves the cursor.
    struct Effect {
        int32_t value;
        int32_t advance;
    };
    Effect effect(uint32_t a) const {
        return isRun() ? Effect{0, amount(a)} : Effect{amount(a), 1};
    }
};

using ActionTable = std::array<SymbolAction, 256>;

ActionTable luminanceActions() {
    ActionTable t{};
    for (int s = 5; s <= 251; ++s) {
        t[s] = {SymbolAction::Value, 0, s - 128, 0};
    }
    for (int s = 252; s <= 255; ++s) {
        t[s] = {SymbolAction::Run, 0, s - 251, 0};
    }
    t[2] = {SymbolAction::EscapeRun, 4, 5, 0};
    t[3] = {SymbolAction::EscapeRun, 8, 21, 0};
    t[4] = {SymbolAction::EscapeRun, 12, 277, 0};
    t[0] = {SymbolAction::EscapeValue, 8, 124, 379};
    t[1] = {SymbolAction::EscapeValue, 12, 252, 4347};
    t[128] = {SymbolAction::EscapeValue, 16, 2300, 67835}; // wraps to 16 bits when stored
    return t;
}

ActionTable chrominanceActions() {
    ActionTable t{}; // 32, 124..238 and 251..253 stay invalid
    for (int s = 0; s <= 64; ++s) {
        if (s != 32) {
            t[s] = {SymbolAction::Value, 0, s - 32, 0};
        }
    }
    for (int s = 65; s <= 123; ++s) {
        t[s] = {SymbolAction::Run, 0, s - 64, 0};
    }
    t[255] = {SymbolAction::EscapeValue, 10, 33, 1056};
    t[254] = {SymbolAction::EscapeValue, 14, 545, 16928};
    // Long runs of the symbols 250 down to 239: (extra bits, base).
    constexpr int kRuns[12][2] = {{1, 60},  {2, 62},    {3, 66},    {4, 74},
                                  {5, 90},  {6, 122},   {7, 186},   {8, 314},
                                  {9, 570}, {10, 1082}, {14, 2106}, {16, 18490}};
    for (int i = 0; i < 12; ++i) {
        t[250 - i] = {SymbolAction::EscapeRun, static_cast<uint8_t>(kRuns[i][0]), kRuns[i][1], 0};
    }
    return t;
}

const ActionTable& actionsOf(Alphabet alphabet) {
    static const ActionTable luminance = luminanceActions();
    static const ActionTable chrominance = chrominanceActions();
    return alphabet == Alphabet::Luminance ? luminance : chrominance;
}

// The bits of a payload: the readable words of the stream at a bit position. Bits past the
// window read as 0, and consuming them fails, as with FieldStream itself.
struct PayloadBits {
    const uint8_t* bytes;
    uint64_t pos;    // next unread bit
    uint64_t end;    // readable bits
    size_t words;    // readable words
    StreamStop stop; // why the window ends
    // The next n bits (1..32), zeros past the window.
    uint32_t peek(int n) const {
        const size_t index = static_cast<size_t>(pos >> 5);
        const uint64_t first = index < words ? readLe32(bytes + index * 4) : 0;
        const uint64_t second = index + 1 < words ? readLe32(bytes + index * 4 + 4) : 0;
        return static_cast<uint32_t>((((first << 32) | second) << (pos & 31)) >> (64 - n));
    }
    bool skip(int n) {
        if (pos + static_cast<uint64_t>(n) > end) {
            return false;
        }
        pos += static_cast<uint64_t>(n);
        return true;
    }
    SliceStatus failure() const {
        return stop == StreamStop::SyncInPayload ? SliceStatus::SyncInPayload
                                                 : SliceStatus::OutOfWords;
    }
};

// A decoded symbol: the sample value to write at the cursor and how far the cursor moves. A
// value moves it by 1; a run of n zeros writes 0 and moves it by n (a run of one is the value 0).
struct Symbol {
    SliceStatus status;
    int32_t value;
    int32_t advance;
};

// One symbol, checked at every step: the code through the code table (a lookup on the next
// 14 bits, then the longer codes), then its extra bits. Serves the last bits of the window and
// the symbols that fail.
Symbol readSymbol(PayloadBits& bits, const CodeTable& table, const ActionTable& actions) {
    const uint32_t next = bits.peek(CodeTable::kMaxLength);
    int length = 0;
    const int symbol = table.symbolOf(next, length);
    if (symbol < 0 || !bits.skip(length)) {
        // Sixteen 1-bits form no code; anything else ran short of bits.
        return {next == 0xFFFF ? SliceStatus::InvalidSymbol : bits.failure(), 0, 0};
    }
    const SymbolAction& action = actions[symbol];
    if (action.kind == SymbolAction::Invalid) {
        return {SliceStatus::InvalidSymbol, 0, 0};
    }
    uint32_t extra = 0;
    if (action.bits > 0) {
        extra = bits.peek(action.bits);
        if (!bits.skip(action.bits)) {
            return {bits.failure(), 0, 0};
        }
    }
    const SymbolAction::Effect effect = action.effect(extra);
    return {SliceStatus::Complete, effect.value, effect.advance};
}

// Every code of up to kFastBits bits together with its extra bits, resolved in one load, and
// where the bits hold a second whole symbol, that one too. An entry, indexed by the next
// kFastBits bits, is
//     length of both | second length << 5 | first advance << 10 | advance of both << 21
//     | (first value + kValueBias) << 32 | (second value + kValueBias) << 48
// with a second length of 0 (advance 0, value 0) for one symbol. Values are kept as indexes
// into a payload's table of dequantised samples. Longer codes with their extra bits, up to
// kLongBits, take a second load: their first kFastBits bits lead to an entry of length 0 that
// holds the place of a table of one-symbol entries indexed by the next kSecondBits bits (the
// place << 32 | 1 << 5). An entry of 0 leaves the symbol to the code table; so do invalid
// symbols, which readSymbol reports after their code.
constexpr int kFastBits = 11;
constexpr int kSecondBits = 5;
constexpr int kLongBits = kFastBits + kSecondBits;
constexpr uint32_t kFastMask = (1u << kFastBits) - 1;
constexpr uint32_t kSecondMask = (1u << kSecondBits) - 1;
constexpr int kMaxSecondTables = 64;
constexpr int kMaxFastAdvance = 2047;
constexpr int kMaxFastValue = 511;
constexpr int kValueBias = kMaxFastValue;
struct FastTable {
    std::array<uint64_t, (1 << kFastBits) + (kMaxSecondTables << kSecondBits)> entries{};
    int largestValue = 0; // the largest magnitude of a value in the entries
};

// One symbol per entry: length | advance << 10 | advance << 21 | value index << 32.
FastTable singleSymbolTable(const CodeTable& table, const ActionTable& actions) {
    FastTable single;
    int secondTables = 0;
    // The second-level table behind the first kFastBits bits `prefix`; null when all are taken.
    const auto secondTable = [&](uint32_t prefix) -> uint64_t* {
        uint64_t& head = single.entries[prefix];
        if (head == 0) {
            if (secondTables == kMaxSecondTables) {
                return nullptr;
            }
            const uint64_t place = (1u << kFastBits) + (secondTables++ << kSecondBits);
            head = place << 32 | 1u << 5;
        }
        return single.entries.data() + (head >> 32);
    };
    for (int s = 0; s < 256; ++s) {
        const auto code = table.codeOf(static_cast<uint8_t>(s));
        const SymbolAction& action = actions[s];
        const int length = code.length + action.bits;
        if (code.length == 0 || length > kLongBits || action.kind == SymbolAction::Invalid) {
            continue;
        }
        for (uint32_t a = 0; a < (1u << action.bits); ++a) {
            const SymbolAction::Effect effect = action.effect(a);
            const int value = static_cast<int16_t>(effect.value);
            if (effect.advance > kMaxFastAdvance || value < -kMaxFastValue ||
                value > kMaxFastValue) {
                continue;
            }
            const uint64_t entry = static_cast<uint64_t>(length) |
                                   static_cast<uint64_t>(effect.advance) << 10 |
                                   static_cast<uint64_t>(effect.advance) << 21 |
                                   static_cast<uint64_t>(value + kValueBias) << 32 |
                                   static_cast<uint64_t>(kValueBias) << 48;
            const uint32_t bits = (code.bits << action.bits) | a;
            uint64_t* target = nullptr;
            uint32_t first = 0;
            int spare = 0;
            if (length <= kFastBits) {
                spare = kFastBits - length;
                first = bits << spare;
                target = single.entries.data();
            } else {
                spare = kLongBits - length;
                first = (bits << spare) & kSecondMask;
                target = secondTable((bits << spare) >> kSecondBits);
                if (target == nullptr) {
                    continue;
                }
            }
            single.largestValue = std::max(single.largestValue, value < 0 ? -value : value);
            for (uint32_t fill = 0; fill < (1u << spare); ++fill) {
                target[first + fill] = entry;
            }
        }
    }
    return single;
}

// The single-symbol entries with a second symbol wherever its bits lie wholly inside the index
// and both advances together stay in their field.
FastTable makeFastTable(const CodeTable& table, const ActionTable& actions) {
    const FastTable single = singleSymbolTable(table, actions);
    FastTable fast = single;
    for (uint32_t index = 0; index <= kFastMask; ++index) {
        const uint64_t first = single.entries[index];
        const int length = static_cast<int>(first & 31);
        if (length == 0 || length == kFastBits) {
            continue;
        }
        const uint64_t second = single.entries[(index << length) & kFastMask];
        const int secondLength = static_cast<int>(second & 31);
        const uint64_t advance = (first >> 10) & kMaxFastAdvance;
        const uint64_t both = advance + ((second >> 10) & kMaxFastAdvance);
        if (secondLength > 0 && secondLength <= kFastBits - length && both <= kMaxFastAdvance) {
            fast.entries[index] = static_cast<uint64_t>(length + secondLength) |
                                  static_cast<uint64_t>(secondLength) << 5 | advance << 10 |
                                  both << 21 | (first & 0xFFFF00000000) | (second >> 32) << 48;
        }
    }
    return fast;
}

// The dequantised samples of the values a fast table holds, for one quantiser: index
// value + kValueBias.
template <class Dequantise> struct SampleTable {
    std::array<int16_t, 2 * kMaxFastValue + 1> samples;
    void fill(int32_t q, int largestValue) {
        for (int v = -largestValue; v <= largestValue; ++v) {
            samples[static_cast<size_t>(v + kValueBias)] = Dequantise::apply(q, v);
        }
    }
};

// Table L serves the luminance alphabet only; C0 and C1 the chrominance alphabet only.
const FastTable& fastTableOf(const CodeTable& table, Alphabet alphabet) {
    static const FastTable luminance =
        makeFastTable(luminanceTable(), actionsOf(Alphabet::Luminance));
    static const FastTable chrominance0 =
        makeFastTable(chrominanceTable0(), actionsOf(Alphabet::Chrominance));
    static const FastTable chrominance1 =
        makeFastTable(chrominanceTable1(), actionsOf(Alphabet::Chrominance));
    static const FastTable none{};
    if (alphabet == Alphabet::Luminance) {
        return &table == &luminanceTable() ? luminance : none;
    }
    return &table == &chrominanceTable0()   ? chrominance0
           : &table == &chrominanceTable1() ? chrominance1
                                            : none;
}

// Reads one payload into its band, a symbol (or two) per step, so that two readers can take
// turns in one loop: their bit-buffer chains are independent, and the processor overlaps the
// lookups of one with those of the other. The band is cleared first: a run then only moves the
// write position, and every sample the payload does not reach stays 0.
//
// What changes every step is a Cursor, which the turns keep in registers; the reader itself
// stays in place (in the caller's frame), so that its tables and limits are read from memory
// without holding a register.
template <class Dequantise> class BandReader {
public:
    enum class Step { Continue, Done, Checked };

    struct Cursor {
        // The bit buffer: the next `count` bits, left-aligned in `cache`, and the next word.
        uint64_t cache;
        int count;
        const uint8_t* next;
        // The write position: sample `column` (negative, counted from the row's end) of the
        // row that ends at `rowEnd`.
        int16_t* rowEnd;
        int column;
    };
    Cursor cursor{};

    // Starts on a payload; false when its band is empty (the payload is then complete at once).
    bool begin(SlicePayload& payload) {
        payload_ = &payload;
        const FieldStream::Window& window = payload.window;
        bits_ = {window.bytes, payload.start, static_cast<uint64_t>(window.end) * 32, window.end,
                 window.stop};
        table_ = payload.table;
        actions_ = &actionsOf(payload.alphabet);
        const FastTable& fast = fastTableOf(*payload.table, payload.alphabet);
        fast_ = fast.entries.data();
        q_ = payload.quantiser;
        band_ = payload.band;
        if (band_.width <= 0 || band_.height <= 0) {
            payload.status = SliceStatus::Complete;
            payload.end = payload.start;
            return false;
        }
        samples_.fill(q_, fast.largestValue);
        for (int y = 0; y < band_.height; ++y) {
            std::memset(band_.origin + y * band_.stride, 0,
                        sizeof(int16_t) * static_cast<size_t>(band_.width));
        }
        cursor.rowEnd = band_.origin + band_.width;
        cursor.column = -band_.width;
        y_ = 0;
        wordsEnd_ = bits_.bytes + bits_.words * 4;
        seek(cursor);
        return true;
    }

    // Reads the next code where the buffer holds enough bits for it; Done once the payload is
    // complete (its status and end position are then in the payload), Checked when the code
    // is left to checkedStep.
    [[gnu::always_inline]] Step fastStep(Cursor& c) {
        if (c.next >= wordsEnd_) [[unlikely]] {
            return Step::Checked;
        }
        // While words remain the buffer holds at least 32 bits after its refill, enough for
        // any code with its extra bits. The refill has no branch: the next word goes in below
        // the buffered bits every step, as far as it fits (bits already there from an earlier
        // step are the same bits), and counts once it fits whole.
        c.cache |= (static_cast<uint64_t>(readLe32(c.next)) << 32) >> c.count;
        const int whole = c.count <= 32 ? 1 : 0;
        c.next += 4 * whole;
        c.count += 32 * whole;
        uint64_t entry = fast_[c.cache >> (64 - kFastBits)];
        if ((entry & 31) == 0) [[unlikely]] {
            if (entry != 0) {
                entry = fast_[(entry >> 32) + ((c.cache >> (64 - kLongBits)) & kSecondMask)];
            }
            if (entry == 0) {
                return longCode(c);
            }
        }
        // The second symbol of a single entry writes 0 where the next one writes. The buffer
        // moves past both codes at once.
        const int both = static_cast<int>(entry & 31);
        c.cache <<= both;
        c.count -= both;
        const int16_t first = samples_.samples[(entry >> 32) & 0xFFFF];
        const int16_t second = samples_.samples[entry >> 48];
        const int advance = static_cast<int>((entry >> 10) & kMaxFastAdvance);
        const int advanceOfBoth = static_cast<int>((entry >> 21) & kMaxFastAdvance);
        const int end = c.column + advanceOfBoth;
        if (end < 0) [[likely]] {
            c.rowEnd[c.column] = first;
            c.rowEnd[c.column + advance] = second;
            c.column = end;
            return Step::Continue;
        }
        // The row ends: a band that the first symbol fills ends in front of the second.
        if (put(c, first, advance)) {
            c.count += static_cast<int>((entry >> 5) & 31);
            return complete(c);
        }
        return put(c, second, advanceOfBoth - advance) ? complete(c) : Step::Continue;
    }

    // The last bits of the window and the symbols that fail: every step checked. Done once
    // the payload is complete or has failed.
    [[gnu::noinline]] Step checkedStep() {
        bits_.pos = position(cursor);
        const Symbol symbol = readSymbol(bits_, *table_, *actions_);
        if (symbol.status != SliceStatus::Complete) {
            payload_->status = symbol.status;
            payload_->end = bits_.pos;
            return Step::Done;
        }
        seek(cursor);
        return put(cursor, Dequantise::apply(q_, symbol.value), symbol.advance) ? complete(cursor)
                                                                                : Step::Continue;
    }

private:
    // A code that the fast table leaves to the code table: still inside the buffer's 32 bits.
    [[gnu::always_inline]] Step longCode(Cursor& c) {
        int length = 0;
        const int s = table_->symbolOf(static_cast<uint32_t>(c.cache >> 48), length);
        if (s < 0 || (*actions_)[s].kind == SymbolAction::Invalid) {
            return Step::Checked;
        }
        const SymbolAction& action = (*actions_)[s];
        const uint64_t afterCode = c.cache << length;
        const uint32_t extra =
            action.bits > 0 ? static_cast<uint32_t>(afterCode >> (64 - action.bits)) : 0;
        c.cache = afterCode << action.bits;
        c.count -= length + action.bits;
        const SymbolAction::Effect effect = action.effect(extra);
        return put(c, Dequantise::apply(q_, effect.value), effect.advance) ? complete(c)
                                                                           : Step::Continue;
    }

    [[gnu::always_inline]] Step complete(const Cursor& c) {
        payload_->status = SliceStatus::Complete;
        payload_->end = position(c);
        return Step::Done;
    }

    // Writes a dequantised value (0 for a run) and moves on; true once the band is full or a
    // run reaches past its end.
    [[gnu::always_inline]] bool put(Cursor& c, int16_t sample, int32_t advance) {
        c.rowEnd[c.column] = sample;
        c.column += advance;
        if (c.column < 0) {
            return false;
        }
        const int x = band_.width + c.column;
        const int rows = x < 2 * band_.width ? 1 : x / band_.width;
        if (rows >= band_.height - y_) {
            return true;
        }
        y_ += rows;
        c.column -= rows * band_.width;
        c.rowEnd += rows * band_.stride;
        return false;
    }

    void seek(Cursor& c) const {
        c.next = bits_.bytes + (bits_.pos >> 5) * 4;
        c.count = 0;
        c.cache = 0;
        if (c.next < wordsEnd_) {
            const int used = static_cast<int>(bits_.pos & 31);
            c.cache = static_cast<uint64_t>(readLe32(c.next)) << (32 + used);
            c.count = 32 - used;
            c.next += 4;
        }
    }
    uint64_t position(const Cursor& c) const {
        return static_cast<uint64_t>(c.next - bits_.bytes) * 8 - static_cast<uint64_t>(c.count);
    }

    SlicePayload* payload_ = nullptr;
    PayloadBits bits_{};
    const CodeTable* table_ = nullptr;
    const ActionTable* actions_ = nullptr;
    const uint64_t* fast_ = nullptr;
    SampleTable<Dequantise> samples_;
    int32_t q_ = 0;
    BandTarget band_{};
    int y_ = 0;
    const uint8_t* wordsEnd_ = nullptr;
};

// Two readers take turns; a reader that finishes takes the next payload, and the last one
// finishes alone. The turns run on copies of the cursors, which stay in registers; the
// checked steps and the starts run on the readers' own cursors.
template <class Dequantise> void decodeInTurns(std::span<SlicePayload* const> payloads) {
    using Reader = BandReader<Dequantise>;
    using Step = typename Reader::Step;
    Reader a;
    Reader b;
    size_t taken = 0;
    // Starts a reader on the next payload with samples to read; false when none is left.
    const auto startNext = [&](Reader& reader) {
        while (taken < payloads.size()) {
            if (reader.begin(*payloads[taken++])) {
                return true;
            }
        }
        return false;
    };
    // Finishes what the turns left: true while the reader still has a payload.
    const auto settle = [&](Reader& reader, Step step) {
        if (step == Step::Checked) {
            step = reader.checkedStep();
        }
        return step == Step::Done ? startNext(reader) : true;
    };
    bool busyA = startNext(a);
    bool busyB = busyA && startNext(b);
    while (busyA && busyB) {
        typename Reader::Cursor turnA = a.cursor;
        typename Reader::Cursor turnB = b.cursor;
        Step stepA;
        Step stepB;
        do {
            stepA = a.fastStep(turnA);
            stepB = stepA == Step::Continue ? b.fastStep(turnB) : Step::Continue;
        } while (stepA == Step::Continue && stepB == Step::Continue);
        a.cursor = turnA;
        b.cursor = turnB;
        busyA = settle(a, stepA);
        busyB = settle(b, stepB);
    }
    Reader& alone = busyA ? a : b;
    for (bool busy = busyA || busyB; busy;) {
        typename Reader::Cursor turn = alone.cursor;
        Step step;
        do {
            step = alone.fastStep(turn);
        } while (step == Step::Continue);
        alone.cursor = turn;
        busy = settle(alone, step);
    }
}

} // namespace

SliceStatus decodeSlicePayload(FieldStream& stream, const CodeTable& table, Alphabet alphabet,
                               int16_t quantiser, SampleUnit unit, const BandTarget& band) {
    SlicePayload payload{
        stream.readableWindow(), stream.bitPosition(), &table, alphabet, quantiser, band};
    SlicePayload* one = &payload;
    decodeSlicePayloads({&one, 1}, unit);
    stream.resumeAt(payload.end);
    return payload.status;
}

void decodeSlicePayloads(std::span<SlicePayload*> payloads, SampleUnit unit) {
    // Longest window first, so that the two readers end close together.
    std::stable_sort(payloads.begin(), payloads.end(),
                     [](const SlicePayload* a, const SlicePayload* b) {
                         return a->readableBits() > b->readableBits();
                     });
    if (unit == SampleUnit::ThirtySeconds) {
        decodeInTurns<DequantiseThirtySeconds>(payloads);
    } else {
        decodeInTurns<DequantiseSixtyFourths>(payloads);
    }
}

} // namespace fieldcodec
