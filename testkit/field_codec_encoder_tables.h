// The three canonical prefix-code tables of the field codec (L for the luminance alphabet, C0
// and C1 for the chrominance alphabet) and the codes derived from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit::field_codec {

enum class TableId { L, C0, C1 };

// A table as the stream format gives it: the number of codes of each length 1 to 16, then
// the symbols in code order.
struct CodeTable {
    std::array<uint8_t, 16> counts;
    std::vector<uint8_t> symbols;
};

// A code word: the low `length` bits of `bits`, sent most significant bit first. Length 0
// means the symbol has no code in the table.
struct Code {
    uint16_t bits = 0;
    uint8_t length = 0;
};

using CodeBook = std::array<Code, 256>;

const CodeTable& codeTable(TableId id);

// Canonical code assignment: shortest codes first, consecutive values within a length, the
// value doubled when the length grows.
CodeBook canonicalCodes(const CodeTable& table);

// The code book of a table, built once.
const CodeBook& codeBook(TableId id);

} // namespace testkit::field_codec
