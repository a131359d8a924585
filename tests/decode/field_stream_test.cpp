/*
 * Checks how FieldStream turns bytes into bits and where it refuses to go on. The tests build a
 * short word sequence, then read, skip or peek in it and compare values, positions and sync marks.
 * After a failed skip, the stop reason tells running out of words apart from meeting a sync word.
 */
#include "decode/field_stream.h"
#include "field_stream_builder.h"

#include <gtest/gtest.h>

namespace {

using fieldcodec::FieldStream;
using fieldcodec::StreamStop;

std::vector<uint8_t> wordsToBytes(std::initializer_list<uint32_t> words) {
    fieldtest::BitWriter w;
    for (uint32_t x : words) {
        w.word(x);
    }
    return w.bytes();
}

TEST(FieldStream, ReadsLittleEndianWordsFromTheMostSignificantBit) {
    const uint8_t bytes[8] = {0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89};
    FieldStream s(bytes, sizeof bytes);
    uint32_t v = 0;
    ASSERT_TRUE(s.read(8, v));
    EXPECT_EQ(v, 0x12u);
    ASSERT_TRUE(s.read(16, v));
    EXPECT_EQ(v, 0x3456u);
    ASSERT_TRUE(s.read(16, v)); // across the word boundary
    EXPECT_EQ(v, 0x7889u);
    EXPECT_EQ(s.bitPosition(), 40u);
    // Bit 40 lies in word 1, so the next boundary is word 2: the result counts words, not bits.
    EXPECT_EQ(s.nextWordBoundary(), 2u);
    ASSERT_TRUE(s.read(24, v));
    EXPECT_EQ(v, 0xABCDEFu);
    EXPECT_FALSE(s.skip(1));
    EXPECT_EQ(s.stop(), StreamStop::OutOfWords);
    EXPECT_EQ(s.peek(8), 0u); // past the end reads zeros
}

TEST(FieldStream, SyncWordRule) {
    // 0xFFFFFFFF counts only when the next word is neither 0xFFFFFFFF nor the last word.
    const auto bytes = wordsToBytes({0xFFFFFFFF, 0xFFFFFFFF, 1, 2, 0xFFFFFFFF, 3});
    FieldStream s(bytes.data(), bytes.size());
    EXPECT_FALSE(s.isSyncAt(0));
    EXPECT_TRUE(s.isSyncAt(1));
    EXPECT_FALSE(s.isSyncAt(2));
    EXPECT_FALSE(s.isSyncAt(4)); // followed by the last word
    EXPECT_FALSE(s.isSyncAt(5));
}

TEST(FieldStream, ReadingStopsInFrontOfASyncWord) {
    const auto bytes = wordsToBytes({0xA0000000, 0xFFFFFFFF, 5, 6});
    FieldStream s(bytes.data(), bytes.size());
    uint32_t v = 0;
    ASSERT_TRUE(s.read(24, v));
    // Eight zero bits remain in word 0; the other eight fall in the sync word and read as zeros,
    // not as 0x00FF.
    EXPECT_EQ(s.peek(16), 0u);
    EXPECT_TRUE(s.skip(8));
    EXPECT_FALSE(s.skip(1));
    EXPECT_EQ(s.stop(), StreamStop::SyncInPayload);
}

} // namespace
