#include "decode/code_tables.h"
#include "decode/field_stream.h"
#include "field_stream_builder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using fieldcodec::CodeTable;
using fieldcodec::FieldStream;

struct TableCase {
    const char* name;
    const CodeTable& table;
    int symbols;
};

class CodeTableTest : public testing::TestWithParam<int> {
protected:
    static TableCase table(int i) {
        static const TableCase cases[] = {{"L", fieldcodec::luminanceTable(), 256},
                                          {"C0", fieldcodec::chrominanceTable0(), 138},
                                          {"C1", fieldcodec::chrominanceTable1(), 138}};
        return cases[i];
    }
};

// Every symbol's code decodes back to it, also behind other bits, and the codes form a
// complete prefix code up to the one free code of sixteen 1-bits.
TEST_P(CodeTableTest, EveryCodeDecodesToItsSymbol) {
    const TableCase c = table(GetParam());
    fieldtest::BitWriter w;
    std::vector<int> coded;
    double kraft = 0;
    for (int s = 0; s < 256; ++s) {
        const auto code = c.table.codeOf(static_cast<uint8_t>(s));
        if (code.length == 0) {
            continue;
        }
        kraft += 1.0 / (1 << code.length);
        w.put(1, 1); // a leading bit shifts each code off the word boundaries
        w.code(c.table, static_cast<uint8_t>(s));
        coded.push_back(s);
    }
    EXPECT_EQ(static_cast<int>(coded.size()), c.symbols) << c.name;
    EXPECT_DOUBLE_EQ(kraft, 1.0 - 1.0 / 65536) << c.name;
    w.word(0);
    w.word(0);
    const auto bytes = w.bytes();
    FieldStream stream(bytes.data(), bytes.size());
    for (int s : coded) {
        ASSERT_TRUE(stream.skip(1));
        int length = 0;
        ASSERT_EQ(c.table.symbolOf(stream.peek(16), length), s) << c.name;
        ASSERT_TRUE(stream.skip(length));
    }
}

TEST_P(CodeTableTest, SixteenOneBitsAreNoCode) {
    const TableCase c = table(GetParam());
    fieldtest::BitWriter w;
    w.put(0xFFFF, 16);
    w.word(0);
    w.word(0);
    const auto bytes = w.bytes();
    FieldStream stream(bytes.data(), bytes.size());
    int length = 0;
    EXPECT_EQ(c.table.symbolOf(stream.peek(16), length), -1);
}

INSTANTIATE_TEST_SUITE_P(Tables, CodeTableTest, testing::Values(0, 1, 2));

TEST(CodeTables, ShortestCodesFollowTheCanonicalOrder) {
    // L: one code of length 2 (symbol 127 = 00), then two of length 3 (129 = 010, 252 = 011).
    const auto& l = fieldcodec::luminanceTable();
    EXPECT_EQ(l.codeOf(127).bits, 0u);
    EXPECT_EQ(l.codeOf(127).length, 2);
    EXPECT_EQ(l.codeOf(129).bits, 2u);
    EXPECT_EQ(l.codeOf(252).bits, 3u);
    EXPECT_EQ(l.codeOf(252).length, 3);
    // The last 16-bit code of L is 1111111111111110.
    EXPECT_EQ(l.codeOf(251).bits, 0xFFFEu);
    EXPECT_EQ(l.codeOf(251).length, 16);
}

} // namespace
