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
