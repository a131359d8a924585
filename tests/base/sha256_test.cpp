/*
 * Checks one-shot, split and file hashing against known digests and against each other. The file
 * test writes a temporary file, follows the progress callback to the end, and then repeats the
 * call with a callback that declines to go on.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

TEST(Sha256, KnownDigestsAndStreamingAgree) {
    EXPECT_EQ(Sha256::hexOf("", 0),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hexOf("abc", 3),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Split updates give the whole input's digest, and finish starts a new hash.
    Sha256 sha;
    sha.update("a", 1);
    sha.update("bc", 2);
    EXPECT_EQ(Sha256::hex(sha.finish()), Sha256::hexOf("abc", 3));
    EXPECT_EQ(Sha256::hex(sha.finish()), Sha256::hexOf("", 0));
}

TEST(Sha256, FileHashReportsProgressAndCanBeCancelled) {
    const auto path = std::filesystem::path(testing::TempDir()) / "sha256_file.bin";
    const std::string content(9u << 20, 'x'); // more than two chunks
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is hashed.
    std::ofstream(path, std::ios::binary) << content;

    uint64_t last = 0;
    const auto digest = sha256OfFile(path.string(), [&](uint64_t done, uint64_t total) {
        // Progress has to rise strictly from 0, so a call that reports no new bytes fails here.
        EXPECT_GT(done, last);
        EXPECT_EQ(total, content.size());
        last = done;
        return true;
    });
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, Sha256::hexOf(content.data(), content.size()));
    EXPECT_EQ(last, content.size());

    // A callback that returns false ends the hash with an empty result, just as a file that does
    // not exist does.
    EXPECT_FALSE(sha256OfFile(path.string(), [](uint64_t, uint64_t) { return false; }));
    EXPECT_FALSE(sha256OfFile((path.string() + ".missing")));
    std::filesystem::remove(path);
}
