/*
 * Builds canonical prefix codes from two short lists and decodes them. The constructor numbers the
 * codes and fills both the direct lookup for codes of up to 14 bits and the per-length search
 * data. symbolOf tries the lookup first and falls back on decodeLong, which relies on that search
 * data. The three accessors each build one table from the constants here and hand out the same
 * object from then on.
 */
#include "decode/code_tables.h"

namespace fieldcodec {

// Codes are handed out in counting order, length by length, and symbols take them in list order.
// Counts that start 0, 1, 2, 2 give 00, then 010 and 011, then 1000 and 1001.
CodeTable::CodeTable(std::span<const uint8_t, kMaxLength> counts,
                     std::span<const uint8_t> symbols) {
    uint32_t code = 0;
    uint32_t index = 0;
    for (int length = 1; length <= kMaxLength; ++length) {
        // These are stored before the loop below moves index on, so they describe the first code
        // of this length even when the length has no codes.
        firstCode_[length] = code;
        count_[length] = counts[length - 1];
        firstIndex_[length] = index;
        // The second condition ends the assignment when the symbols run out before the counts do.
        for (uint32_t i = 0; i < counts[length - 1] && index < symbols.size(); ++i, ++index) {
            const uint8_t symbol = symbols[index];
            symbols_[index] = symbol;
            codes_[symbol] = {code + i, length};
            // A short code owns every 14-bit pattern that begins with it. The 2-bit code 00 has 12
            // spare bits and fills entries 0 to 4095. As length is at least 1, a filled entry is
            // never 0, which leaves 0 free to mean that no short code matches.
            if (length <= kLookupBits) {
                const int spare = kLookupBits - length;
                const uint32_t first = (code + i) << spare;
                for (uint32_t fill = 0; fill < (1u << spare); ++fill) {
                    lookup_[first + fill] = static_cast<uint16_t>(length << 8 | symbol);
                }
            }
        }
        // Steps past the last code of this length and appends a zero bit. No longer code can then
        // begin with a shorter one, which is what lets a decoder stop at the first match.
        code = (code + counts[length - 1]) << 1;
    }
}

// Tries 15 bits and then 16, after the lookup has ruled out the shorter codes. With
// luminanceTable, 65400 gives 32700 at 15 bits, where the only code is 32678. At 16 bits the first
// code is 65358, so the offset is 42, below the count of 177, and the symbol is number 79 + 42 =
// 121 in the list. When nothing matches, length is left at 17 and must not be used.
int CodeTable::decodeLong(uint32_t bits, int& length) const {
    for (length = kLookupBits + 1; length <= kMaxLength; ++length) {
        const uint32_t code = bits >> (kMaxLength - length);
        // The subtraction is unsigned and wraps when code is below the first code, so the test
        // below checks that case before it trusts the offset.
        const uint32_t offset = code - firstCode_[length];
        if (code >= firstCode_[length] && offset < count_[length]) {
            return symbols_[firstIndex_[length] + offset];
        }
    }
    return -1;
}

namespace {

// The counts add up to 256, the length of the symbol list, and must stay in step with it. The 177
// codes of 16 bits run from 65358 to 65534, so sixteen one bits start no code and decode to -1.
constexpr uint8_t kCountsL[16] = {0, 1, 2, 2, 6, 6, 4, 8, 5, 10, 10, 10, 13, 1, 1, 177};
constexpr uint8_t kSymbolsL[] = {
    127, 129, 252, 126, 130, 2,   124, 125, 131, 132, 253, 122, 123, 133, 134, 254, 255, 120, 121,
    135, 136, 3,   117, 118, 119, 137, 138, 139, 140, 114, 115, 116, 141, 142, 111, 112, 113, 143,
    144, 145, 146, 147, 148, 152, 102, 105, 106, 107, 108, 109, 110, 149, 150, 151, 100, 101, 103,
    104, 153, 154, 155, 156, 157, 158, 91,  93,  94,  95,  96,  97,  98,  99,  159, 160, 161, 162,
    164, 165, 167, 190, 79,  85,  92,  163, 166, 170, 171, 176, 177, 178, 189, 191, 77,  81,  84,
    86,  88,  89,  90,  168, 169, 172, 173, 179, 180, 181, 182, 187, 0,   66,  69,  71,  76,  87,
    174, 175, 183, 185, 188, 1,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,
    17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,
    36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  67,  68,  70,  72,  73,  74,  75,  78,
    80,  82,  83,  128, 184, 186, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204,
    205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242,
    243, 244, 245, 246, 247, 248, 249, 250, 251};

// These counts add up to 138, as do those of kCountsC1, so 118 byte values have no code in either
// table and codeOf reports length 0 for them.
constexpr uint8_t kCountsC0[16] = {0, 2, 1, 1, 3, 5, 6, 10, 14, 12, 23, 13, 4, 1, 0, 43};
constexpr uint8_t kSymbolsC0[] = {
    31,  33,  65,  66,  30,  34,  67,  29,  35,  68,  69,  70,  28,  36,  71,  72,  73,  74,
    27,  37,  75,  76,  77,  78,  79,  80,  244, 245, 26,  38,  81,  82,  83,  84,  85,  86,
    87,  88,  89,  246, 247, 248, 25,  39,  90,  91,  92,  93,  94,  95,  96,  97,  98,  249,
    23,  24,  40,  41,  42,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 243, 250, 21,  22,  43,  115, 116, 117, 118, 119, 120, 121, 122, 123, 242,
    19,  20,  44,  240, 241, 253, 17,  18,  45,  46,  47,  16,  14,  15,  48,  49,  239, 13,
    50,  51,  54,  0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  52,  53,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  254, 255};

constexpr uint8_t kCountsC1[16] = {0, 2, 0, 3, 1, 5, 8, 15, 20, 27, 25, 10, 11, 9, 1, 1};
constexpr uint8_t kSymbolsC1[] = {
    31,  33,  30,  34,  65,  66,  29,  35,  67,  68,  69,  27,  28,  36,  37,  70,  71,  72,
    73,  25,  26,  38,  74,  75,  76,  77,  78,  79,  80,  81,  83,  246, 247, 253, 23,  24,
    39,  40,  41,  82,  84,  85,  86,  87,  88,  89,  91,  93,  94,  244, 245, 248, 249, 255,
    20,  21,  22,  42,  43,  44,  45,  90,  92,  95,  96,  97,  98,  99,  101, 102, 103, 107,
    108, 114, 115, 117, 118, 119, 243, 250, 254, 13,  15,  16,  17,  18,  19,  46,  47,  48,
    49,  100, 104, 105, 106, 109, 110, 111, 112, 113, 116, 120, 121, 122, 123, 242, 11,  12,
    14,  50,  51,  53,  54,  56,  240, 241, 2,   6,   7,   8,   9,   10,  52,  55,  57,  58,
    62,  0,   1,   3,   4,   5,   59,  60,  61,  63,  64,  239};

} // namespace

const CodeTable& luminanceTable() {
    // A local static is initialized once even when several threads make the first call together,
    // and the reference stays good until the program ends.
    static const CodeTable table(kCountsL, kSymbolsL);
    return table;
}

// Works as luminanceTable does; the caller picks between this table and chrominanceTable1 by
// plane.
const CodeTable& chrominanceTable0() {
    static const CodeTable table(kCountsC0, kSymbolsC0);
    return table;
}

const CodeTable& chrominanceTable1() {
    static const CodeTable table(kCountsC1, kSymbolsC1);
    return table;
}

} // namespace fieldcodec
