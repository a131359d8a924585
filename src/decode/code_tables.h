// The three canonical prefix-code tables of slice payloads, built from their code counts per
// length and their symbols. A code is found by one lookup on the next 14 bits; the few longer
// codes are found by the canonical first-code search.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace fieldcodec {

class CodeTable {
public:
    static constexpr int kLookupBits = 14;
    static constexpr int kMaxLength = 16;

    // counts[i] is the number of codes of length i + 1. The counts must describe a valid
    // prefix code (checked by the tests of the built-in tables).
    CodeTable(std::span<const uint8_t, kMaxLength> counts, std::span<const uint8_t> symbols);

    // The symbol whose code starts the 16 bits given (most significant bit first) and the
    // code's length; -1 when they start no code.
    int symbolOf(uint32_t bits16, int& length) const {
        const uint16_t entry = lookup_[bits16 >> (kMaxLength - kLookupBits)];
        if (entry != 0) {
            length = entry >> 8;
            return entry & 0xFF;
        }
        return decodeLong(bits16, length);
    }

    // The code and its length for a symbol (length 0 when the symbol has none); used by the
    // tests and by writers of test streams.
    struct Code {
        uint32_t bits;
        int length;
    };
    Code codeOf(uint8_t symbol) const { return codes_[symbol]; }

private:
    // The symbol of a code longer than the lookup, and its length; -1 when there is none.
    int decodeLong(uint32_t bits, int& length) const;

    // Entry = length << 8 | symbol; 0 = no code of 14 bits or fewer starts with these bits.
    std::array<uint16_t, 1 << kLookupBits> lookup_{};
    std::array<Code, 256> codes_{};
    // Canonical search data per length: first code, number of codes, index of the first symbol.
    std::array<uint32_t, kMaxLength + 1> firstCode_{};
    std::array<uint32_t, kMaxLength + 1> count_{};
    std::array<uint32_t, kMaxLength + 1> firstIndex_{};
    std::array<uint8_t, 256> symbols_{};
};

// Table L serves the luminance alphabet; C0 the chrominance alphabet in plane 0, C1 in
// planes 1 and 2. Built once, on first use.
const CodeTable& luminanceTable();
const CodeTable& chrominanceTable0();
const CodeTable& chrominanceTable1();

} // namespace fieldcodec
