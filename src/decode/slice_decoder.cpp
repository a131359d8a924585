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

template <class Dequantise>
SliceStatus decodeBand(FieldStream& stream, const CodeTable& table, const ActionTable& actions,
                       int32_t q, const BandTarget& band) {
    if (band.width <= 0 || band.height <= 0) {
        return SliceStatus::Complete;
    }
    int x = 0;
    int y = 0;
    int16_t* row = band.origin;
    while (y < band.height) {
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
                amount =
                    (extra >> (action.bits - 1)) != 0 ? a - action.negative : a + action.positive;
                amount = static_cast<int16_t>(amount);
            }
        }
        if (action.kind == SymbolAction::Value || action.kind == SymbolAction::EscapeValue) {
            row[x] = Dequantise::apply(q, amount);
            if (++x == band.width) {
                x = 0;
                ++y;
                row += band.stride;
            }
            continue;
        }
        const int64_t target = static_cast<int64_t>(x) + amount;
        const int64_t rows = target / band.width;
        if (rows >= band.height - y) {
            return SliceStatus::Complete; // the run reaches past the band
        }
        y += static_cast<int>(rows);
        x = static_cast<int>(target % band.width);
        row += rows * band.stride;
    }
    return SliceStatus::Complete;
}

} // namespace

SliceStatus decodeSlicePayload(FieldStream& stream, const CodeTable& table, Alphabet alphabet,
                               int16_t quantiser, SampleUnit unit, const BandTarget& band) {
    const ActionTable& actions = actionsOf(alphabet);
    return unit == SampleUnit::ThirtySeconds
               ? decodeBand<DequantiseThirtySeconds>(stream, table, actions, quantiser, band)
               : decodeBand<DequantiseSixtyFourths>(stream, table, actions, quantiser, band);
}

} // namespace fieldcodec
