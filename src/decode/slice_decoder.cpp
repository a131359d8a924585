#include "decode/slice_decoder.h"

#include "base/bytes.h"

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
//     first length | second length << 5 | first advance << 10 | second advance << 21
//     | first value << 32 | second value << 48
// with a second length of 0 (advance 0, value 0) for one symbol; 0 leaves the symbol to the
// code table. Invalid symbols are left to readSymbol, which reports them after their code.
constexpr int kFastBits = 11;
constexpr uint32_t kFastMask = (1u << kFastBits) - 1;
constexpr int kMaxFastAdvance = 2047;
using FastTable = std::array<uint64_t, 1 << kFastBits>;

FastTable makeFastTable(const CodeTable& table, const ActionTable& actions) {
    // One symbol per entry first: length | advance << 10 | value << 32.
    FastTable single{};
    for (int s = 0; s < 256; ++s) {
        const auto code = table.codeOf(static_cast<uint8_t>(s));
        const SymbolAction& action = actions[s];
        const int length = code.length + action.bits;
        if (code.length == 0 || length > kFastBits || action.kind == SymbolAction::Invalid) {
            continue;
        }
        for (uint32_t a = 0; a < (1u << action.bits); ++a) {
            const SymbolAction::Effect effect = action.effect(a);
            if (effect.advance > kMaxFastAdvance) {
                continue;
            }
            const uint64_t entry = static_cast<uint64_t>(length) |
                                   static_cast<uint64_t>(effect.advance) << 10 |
                                   static_cast<uint64_t>(static_cast<uint16_t>(effect.value)) << 32;
            const int spare = kFastBits - length;
            const uint32_t first = ((code.bits << action.bits) | a) << spare;
            for (uint32_t fill = 0; fill < (1u << spare); ++fill) {
                single[first + fill] = entry;
            }
        }
    }
    // Then a second symbol wherever its bits lie wholly inside the index.
    FastTable fast = single;
    for (uint32_t index = 0; index <= kFastMask; ++index) {
        const uint64_t first = single[index];
        const int length = static_cast<int>(first & 31);
        if (first == 0 || length == kFastBits) {
            continue;
        }
        const uint64_t second = single[(index << length) & kFastMask];
        const int secondLength = static_cast<int>(second & 31);
        if (second != 0 && secondLength <= kFastBits - length) {
            fast[index] = first | static_cast<uint64_t>(secondLength) << 5 |
                          ((second >> 10) & kMaxFastAdvance) << 21 | (second >> 32) << 48;
        }
    }
    return fast;
}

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

// The band is cleared first: a run then only moves the write position, and every sample the
// payload does not reach stays 0.
template <class Dequantise>
SliceStatus decodeBand(PayloadBits& bits, const CodeTable& table, const ActionTable& actions,
                       const FastTable& fast, int32_t q, const BandTarget& band) {
    if (band.width <= 0 || band.height <= 0) {
        return SliceStatus::Complete;
    }
    for (int y = 0; y < band.height; ++y) {
        std::memset(band.origin + y * band.stride, 0,
                    sizeof(int16_t) * static_cast<size_t>(band.width));
    }
    const int width = band.width;
    int16_t* row = band.origin;
    int x = 0;
    int y = 0;
    // Writes a value (0 for a run) and moves on; true once the band is full or a run reaches
    // past its end.
    const auto put = [&](int32_t value, int32_t advance) {
        row[x] = Dequantise::apply(q, value);
        x += advance;
        if (x < width) {
            return false;
        }
        const int rows = x < 2 * width ? 1 : x / width;
        if (rows >= band.height - y) {
            return true;
        }
        y += rows;
        x -= rows * width;
        row += rows * band.stride;
        return false;
    };
    // The bit buffer: the next `count` bits, left-aligned in `cache`, and the next word to
    // load. While words remain it holds at least 32 bits after its refill, enough for any code
    // with its extra bits; the last bits of the window go through readSymbol, which checks
    // every step.
    const uint8_t* const wordsEnd = bits.bytes + bits.words * 4;
    const uint8_t* next = nullptr;
    uint64_t cache = 0;
    int count = 0;
    const auto seek = [&] {
        next = bits.bytes + (bits.pos >> 5) * 4;
        count = 0;
        cache = 0;
        if (next < wordsEnd) {
            const int used = static_cast<int>(bits.pos & 31);
            cache = static_cast<uint64_t>(readLe32(next)) << (32 + used);
            count = 32 - used;
            next += 4;
        }
    };
    const auto position = [&] {
        return static_cast<uint64_t>(next - bits.bytes) * 8 - static_cast<uint64_t>(count);
    };
    seek();
    for (;;) {
        if (next < wordsEnd) {
            if (count < 32) {
                cache |= static_cast<uint64_t>(readLe32(next)) << (32 - count);
                next += 4;
                count += 32;
            }
            const uint64_t entry = fast[cache >> (64 - kFastBits)];
            if (entry != 0) {
                // The second symbol of a single entry writes 0 where the next one writes.
                const int first = static_cast<int>(entry & 31);
                cache <<= first;
                count -= first;
                if (put(static_cast<int16_t>(entry >> 32),
                        static_cast<int32_t>((entry >> 10) & kMaxFastAdvance))) {
                    break;
                }
                const int second = static_cast<int>((entry >> 5) & 31);
                cache <<= second;
                count -= second;
                if (put(static_cast<int16_t>(entry >> 48),
                        static_cast<int32_t>((entry >> 21) & kMaxFastAdvance))) {
                    break;
                }
                continue;
            }
            // A longer code, or a code whose extra bits do not fit the fast table: still inside
            // the buffer's 32 bits.
            int length = 0;
            const int s = table.symbolOf(static_cast<uint32_t>(cache >> 48), length);
            if (s >= 0 && actions[s].kind != SymbolAction::Invalid) {
                const SymbolAction& action = actions[s];
                const uint64_t afterCode = cache << length;
                const uint32_t extra =
                    action.bits > 0 ? static_cast<uint32_t>(afterCode >> (64 - action.bits)) : 0;
                cache = afterCode << action.bits;
                count -= length + action.bits;
                const SymbolAction::Effect effect = action.effect(extra);
                if (put(effect.value, effect.advance)) {
                    break;
                }
                continue;
            }
        }
        bits.pos = position();
        const Symbol symbol = readSymbol(bits, table, actions);
        if (symbol.status != SliceStatus::Complete) {
            return symbol.status;
        }
        seek();
        if (put(symbol.value, symbol.advance)) {
            break;
        }
    }
    bits.pos = position();
    return SliceStatus::Complete;
}

} // namespace

SliceStatus decodeSlicePayload(FieldStream& stream, const CodeTable& table, Alphabet alphabet,
                               int16_t quantiser, SampleUnit unit, const BandTarget& band) {
    const ActionTable& actions = actionsOf(alphabet);
    const FastTable& fast = fastTableOf(table, alphabet);
    const FieldStream::Window window = stream.readableWindow();
    PayloadBits bits{window.bytes, stream.bitPosition(), static_cast<uint64_t>(window.end) * 32,
                     window.end, window.stop};
    const SliceStatus status =
        unit == SampleUnit::ThirtySeconds
            ? decodeBand<DequantiseThirtySeconds>(bits, table, actions, fast, quantiser, band)
            : decodeBand<DequantiseSixtyFourths>(bits, table, actions, fast, quantiser, band);
    stream.resumeAt(bits.pos);
    return status;
}

} // namespace fieldcodec
