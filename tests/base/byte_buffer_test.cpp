/*
 * Exercises ByteBuffer through its public calls: growth in granule steps, appending, direct writes
 * into reserved room, dropping from the front and copying. Contents are compared as strings built
 * from data() and length(), so room that is reserved but not yet counted stays out of the
 * comparison. Capacity is checked separately, because it follows the granule and survives clear().
 */
#include "base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string contents(const ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.length());
}

TEST(ByteBuffer, StartsEmptyWithGranuleOne) {
    ByteBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_EQ(buffer.length(), 0u);
    EXPECT_EQ(buffer.granule(), 1u);
}

TEST(ByteBuffer, ReserveRoundsLengthPlusRoomUpToTheGranule) {
    ByteBuffer buffer;
    buffer.setGranule(16);
    ASSERT_EQ(buffer.append("abc", 3), 3);
    EXPECT_EQ(buffer.capacity(), 16u);
    ASSERT_TRUE(buffer.reserve(14)); // 3 + 14 = 17 -> 32
    EXPECT_EQ(buffer.capacity(), 32u);
    EXPECT_EQ(contents(buffer), "abc");
    ASSERT_TRUE(buffer.reserve(1)); // room already there: unchanged
    EXPECT_EQ(buffer.capacity(), 32u);
}

TEST(ByteBuffer, AppendsTwoBlocksAndTreatsAbsentBlocksAsEmpty) {
    ByteBuffer buffer;
    EXPECT_EQ(buffer.append("ab", 2, "cde", 3), 5);
    // A null block counts as zero bytes whatever length comes with it, so only the 1 byte of "f"
    // is added and returned.
    EXPECT_EQ(buffer.append(nullptr, 7, "f", 1), 1);
    EXPECT_EQ(buffer.append("g", 1, nullptr, 9), 1);
    EXPECT_EQ(contents(buffer), "abcdefg");
}

TEST(ByteBuffer, AdvanceCountsBytesWrittenIntoReservedRoom) {
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.reserve(4));
    // reserve() makes room without changing the length, so these bytes become content only once
    // advance() has counted them.
    std::memcpy(buffer.data(), "wxyz", 4);
    buffer.advance(4);
    EXPECT_EQ(contents(buffer), "wxyz");
    buffer.advance(100); // never beyond the capacity
    EXPECT_EQ(buffer.length(), buffer.capacity());
}

TEST(ByteBuffer, DropFrontEmptiesForCountsOutsideTheLength) {
    struct Case {
        size_t k;
        std::string left;
    };
    // A count of 5 or more, the length of "hello", leaves nothing. The cast of -1 gives the
    // largest size_t, which would wrap around if anything were added to it.
    for (const Case& c : {Case{0, "hello"}, Case{2, "llo"}, Case{4, "o"}, Case{5, ""}, Case{99, ""},
                          Case{static_cast<size_t>(-1), ""}}) {
        ByteBuffer buffer;
        buffer.append("hello", 5);
        buffer.dropFront(c.k);
        EXPECT_EQ(contents(buffer), c.left) << c.k;
    }
}

TEST(ByteBuffer, AssignCopiesBytesLengthAndGranuleAndClearKeepsMemory) {
    ByteBuffer source;
    source.setGranule(8);
    source.append("12345", 5);
    ByteBuffer target;
    target.append("a much longer text", 18);
    const size_t capacity = target.capacity();
    ASSERT_TRUE(target.assign(source));
    EXPECT_EQ(contents(target), "12345");
    EXPECT_EQ(target.granule(), 8u);
    EXPECT_EQ(target.capacity(), capacity); // large enough: not reallocated
    target.clear();
    EXPECT_EQ(target.length(), 0u);
    EXPECT_EQ(target.capacity(), capacity);
}

} // namespace
