#include "base/checksums.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

TEST(Checksums, CatalogueValues) {
    EXPECT_EQ(crc16Umts(bytes("123456789"), 9), 0xFEE8);
    EXPECT_EQ(crc32Bzip2(bytes("123456789"), 9), 0xFC891918u);
    EXPECT_EQ(earlyHeaderCheck(bytes("abc"), 3), 0xE2);
}

// One bit at a time, the definition itself.
uint32_t crc32Bitwise(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// Every length up to 300 crosses each step of the folding form (four lanes, the lanes folded
// into one, single blocks, the table tail) and its shortest input; the long ones take many
// rounds of four lanes. Sixteen offsets give every alignment of the 16-byte loads.
TEST(Checksums, Crc32MatchesTheBitwiseDefinitionAtEveryLengthAndAlignment) {
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 300; ++length) {
        lengths.push_back(length);
    }
    for (size_t extra = 0; extra < 17; ++extra) {
        lengths.push_back(4096 + extra);
    }
    lengths.push_back(150000);
    constexpr size_t kOffsets = 16;
    std::vector<uint8_t> data(150000 + kOffsets);
    uint32_t state = 12345;
    for (uint8_t& b : data) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 23);
    }
    for (size_t offset = 0; offset < kOffsets; ++offset) {
        for (size_t length : lengths) {
            ASSERT_EQ(crc32Bzip2(data.data() + offset, length),
                      crc32Bitwise(data.data() + offset, length))
                << "offset " << offset << ", length " << length;
        }
    }
}

TEST(Checksums, EmptyInputAndContinuation) {
    EXPECT_EQ(crc16Umts(nullptr, 0), 0);
    EXPECT_EQ(crc32Bzip2(nullptr, 0), 0u);
    EXPECT_EQ(earlyHeaderCheck(nullptr, 0), 0);
    EXPECT_EQ(crc16Umts(bytes("6789"), 4, crc16Umts(bytes("12345"), 5)), 0xFEE8);
}

TEST(Checksums, TablesBuiltSafelyFromManyThreads) {
    std::vector<std::thread> threads;
    std::vector<uint32_t> results(8);
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            results[i] = crc32Bzip2(bytes("123456789"), 9) ^ crc16Umts(bytes("123456789"), 9) ^
                         earlyHeaderCheck(bytes("abc"), 3);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (uint32_t result : results) {
        EXPECT_EQ(result, 0xFC891918u ^ 0xFEE8u ^ 0xE2u);
    }
}

} // namespace
