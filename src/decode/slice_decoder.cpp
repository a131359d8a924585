#include "decode/slice_decoder.h"

namespace fieldcodec {

namespace {

struct DequantiseThirtySeconds {
    static int16_t apply(int32_t q, int32_t v) { return static_cast<int16_t>((q * v + 4) >> 3); }
};
struct DequantiseSixtyFourths {
    static int16_t apply(int32_t q, int32_t v) { return static_cast<int16_t>(q * v / 4); }
};

// What one symbol asks for: a value to write, or a run of zeros to pass over.
struct Action {
    bool isRun;
    int32_t amount; // the value, or the run length
};

SliceStatus failure(const FieldStream& stream) {
    return stream.stop() == StreamStop::SyncInPayload ? SliceStatus::SyncInPayload
                                                      : SliceStatus::OutOfWords;
}

// Reads the extra bits of an escape; false when they run short.
bool extra(FieldStream& stream, int bits, uint32_t& value) {
    return stream.read(bits, value);
}

// Returns false with `status` set when the symbol cannot be completed.
bool luminanceAction(FieldStream& stream, int s, Action& action, SliceStatus& status) {
    uint32_t a = 0;
    if ((s >= 5 && s <= 127) || (s >= 129 && s <= 251)) {
        action = {false, s - 128};
        return true;
    }
    if (s >= 252) {
        action = {true, s - 251};
        return true;
    }
    static constexpr int kExtraBits[5] = {8, 12, 4, 8, 12};
    if (!extra(stream, s == 128 ? 16 : kExtraBits[s], a)) {
        status = failure(stream);
        return false;
    }
    const auto v = static_cast<int32_t>(a);
    switch (s) {
    case 0:
        action = {false, v < 128 ? v + 124 : v - 379};
        break;
    case 1:
        action = {false, v < 2048 ? v + 252 : v - 4347};
        break;
    case 2:
        action = {true, v + 5};
        break;
    case 3:
        action = {true, v + 21};
        break;
    case 4:
        action = {true, v + 277};
        break;
    default: // 128: a 16-bit escape whose value wraps to 16 bits
        action = {false, static_cast<int16_t>(v < 32768 ? v + 2300 : v - 67835)};
        break;
    }
    return true;
}

bool chrominanceAction(FieldStream& stream, int s, Action& action, SliceStatus& status) {
    // (extra bits, run base) of the long-run symbols 250 down to 239.
    static constexpr int kRunBits[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 16};
    static constexpr int kRunBase[12] = {60, 62, 66, 74, 90, 122, 186, 314, 570, 1082, 2106, 18490};
    if (s <= 64 && s != 32) {
        action = {false, s - 32};
        return true;
    }
    if (s >= 65 && s <= 123) {
        action = {true, s - 64};
        return true;
    }
    uint32_t a = 0;
    if (s == 255 || s == 254) {
        const int bits = s == 255 ? 10 : 14;
        if (!extra(stream, bits, a)) {
            status = failure(stream);
            return false;
        }
        const auto v = static_cast<int32_t>(a);
        const bool negative = (a >> (bits - 1)) & 1;
        action = {false,
                  s == 255 ? (negative ? v - 1056 : v + 33) : (negative ? v - 16928 : v + 545)};
        return true;
    }
    if (s >= 239 && s <= 250) {
        const int i = 250 - s;
        if (!extra(stream, kRunBits[i], a)) {
            status = failure(stream);
            return false;
        }
        action = {true, static_cast<int32_t>((a + kRunBase[i]) & 0xFFFF)};
        return true;
    }
    status = SliceStatus::InvalidSymbol;
    return false;
}

template <class Dequantise>
SliceStatus decodeBand(FieldStream& stream, const CodeTable& table, Alphabet alphabet, int32_t q,
                       const BandTarget& band) {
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
        Action action{};
        SliceStatus status = SliceStatus::Complete;
        const bool ok = alphabet == Alphabet::Luminance
                            ? luminanceAction(stream, s, action, status)
                            : chrominanceAction(stream, s, action, status);
        if (!ok) {
            return status;
        }
        if (!action.isRun) {
            row[x] = Dequantise::apply(q, action.amount);
            if (++x == band.width) {
                x = 0;
                ++y;
                row += band.stride;
            }
            continue;
        }
        const int64_t target = static_cast<int64_t>(x) + action.amount;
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
    return unit == SampleUnit::ThirtySeconds
               ? decodeBand<DequantiseThirtySeconds>(stream, table, alphabet, quantiser, band)
               : decodeBand<DequantiseSixtyFourths>(stream, table, alphabet, quantiser, band);
}

} // namespace fieldcodec
