#include "decode/slice_decoder.h"

#include <array>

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

SliceStatus failure(const FieldStream& stream) {
    return stream.stop() == StreamStop::SyncInPayload ? SliceStatus::SyncInPayload
                                                      : SliceStatus::OutOfWords;
}

// The common case in one load: for every code of up to kFastBits bits that is a plain value
// or run, an entry = length | advance << 8 | value << 16 indexed by the next kFastBits bits
// (a value advances by 1; a run writes 0 and advances by its length). Other codes (0 entries)
// go through the code table and the symbol actions.
constexpr int kFastBits = 10;
using FastTable = std::array<uint32_t, 1 << kFastBits>;

FastTable makeFastTable(const CodeTable& table, const ActionTable& actions) {
    FastTable fast{};
    for (int s = 0; s < 256; ++s) {
        const auto code = table.codeOf(static_cast<uint8_t>(s));
        const SymbolAction& action = actions[s];
        if (code.length == 0 || code.length > kFastBits || action.kind > SymbolAction::Run) {
            continue;
        }
        const bool value = action.kind == SymbolAction::Value;
        const uint32_t entry =
            static_cast<uint32_t>(code.length) |
            static_cast<uint32_t>(value ? 1 : action.positive) << 8 |
            static_cast<uint32_t>(static_cast<uint16_t>(value ? action.positive : 0)) << 16;
        const int spare = kFastBits - code.length;
        for (uint32_t fill = 0; fill < (1u << spare); ++fill) {
            fast[(code.bits << spare) + fill] = entry;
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

template <class Dequantise>
SliceStatus decodeBand(FieldStream& stream, const CodeTable& table, const ActionTable& actions,
                       const FastTable& fast, int32_t q, const BandTarget& band) {
    if (band.width <= 0 || band.height <= 0) {
        return SliceStatus::Complete;
    }
    const int width = band.width;
    const int height = band.height;
    const ptrdiff_t stride = band.stride;
    int x = 0;
    int y = 0;
    int16_t* row = band.origin;
    while (y < height) {
        const uint32_t entry = fast[stream.peek(kFastBits)];
        int32_t value;
        int32_t advance;
        if (entry != 0) {
            if (!stream.skip(static_cast<int>(entry & 31))) {
                return failure(stream);
            }
            value = static_cast<int16_t>(entry >> 16);
            advance = static_cast<int32_t>((entry >> 8) & 0xFF);
        } else {
            const int s = table.decode(stream);

            if (s < 0) {
                // Sixteen 1-bits form no code; anything else ran short of bits.
                return stream.peek(16) == 0xFFFF ? SliceStatus::InvalidSymbol : failure(stream);
            }
            const SymbolAction& action = actions[s];
            int32_t amount = action.positive;
            if (action.kind >= SymbolAction::EscapeValue) {
                if (action.kind == SymbolAction::Invalid) {
                    return SliceStatus::InvalidSymbol;
                }
                uint32_t extra = 0;
                if (!stream.read(action.bits, extra)) {
                    return failure(stream);
                }
                const auto a = static_cast<int32_t>(extra);
                if (action.kind == SymbolAction::EscapeRun) {
                    amount = (a + action.positive) & 0xFFFF;
                } else {
                    amount = (extra >> (action.bits - 1)) != 0 ? a - action.negative
                                                               : a + action.positive;
                    amount = static_cast<int16_t>(amount);
                }
            }
            const bool isValue =
                action.kind == SymbolAction::Value || action.kind == SymbolAction::EscapeValue;
            value = isValue ? amount : 0;
            advance = isValue ? 1 : amount;
        }
        // A run writes the 0 that its first sample keeps anyway.
        row[x] = Dequantise::apply(q, value);
        x += advance;
        if (x >= width) {
            const int rows = x < 2 * width ? 1 : x / width;
            if (rows >= height - y) {
                return SliceStatus::Complete; // the band is full, or a run reaches past it
            }
            y += rows;
            x -= rows * width;
            row += rows * stride;
        }
    }
    return SliceStatus::Complete;
}

} // namespace

SliceStatus decodeSlicePayload(FieldStream& stream, const CodeTable& table, Alphabet alphabet,
                               int16_t quantiser, SampleUnit unit, const BandTarget& band) {
    const ActionTable& actions = actionsOf(alphabet);
    const FastTable& fast = fastTableOf(table, alphabet);
    // A local copy of the reader stays in registers through the loop.
    FieldStream local = stream;
    const SliceStatus status =
        unit == SampleUnit::ThirtySeconds
            ? decodeBand<DequantiseThirtySeconds>(local, table, actions, fast, quantiser, band)
            : decodeBand<DequantiseSixtyFourths>(local, table, actions, fast, quantiser, band);
    stream = local;
    return status;
}

} // namespace fieldcodec
