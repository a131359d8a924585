/*
 * Checks the debug log by reading back the file it writes. Messages are queued first and reach the
 * file either when the log is closed or through the log's own thread once that is started. The
 * fixture gives a path that contains the process id and removes the file after each test.
 */
#include "runtime/debug_log.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("vidoria_log_" + std::to_string(::getpid()) + ".txt");
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(DebugLogTest, RecordsCarryTheSecondsSinceOpening) {
    CDebugLog log;
    ASSERT_TRUE(log.open(path_.c_str()));
    LogSink* previous = setLogSink(&log);
    logMessage("first %d\n", 1);
    platform::sleepMs(30);
    logMessage("second\n");
    // The former sink is put back before the log closes, so no later message goes to a local
    // object that is about to disappear.
    setLogSink(previous);
    log.close();
    const std::string text = readAll(path_);
    // The first record must come within 0.1 s of opening, the second within one second.
    EXPECT_TRUE(
        std::regex_match(text, std::regex(R"(\(0\.0\d\d\): first 1\n\(0\.\d\d\d\): second\n)")))
        << text;
}

TEST_F(DebugLogTest, ThreadFlushesWithinAboutASecond) {
    CDebugLog log;
    ASSERT_TRUE(log.open(path_.c_str()));
    ASSERT_TRUE(log.start("test log"));
    log.write("queued\n");
    std::string text;
    // Polls for at most 40 x 50 ms = 2 s, since the flush happens on the other thread.
    for (int i = 0; i < 40 && text.empty(); ++i) {
        platform::sleepMs(50);
        text = readAll(path_);
    }
    EXPECT_NE(text.find("): queued\n"), std::string::npos);
    log.stopAndJoin();
}

TEST_F(DebugLogTest, WithoutAFileNothingIsKept) {
    CDebugLog log;
    EXPECT_TRUE(log.open(nullptr));
    log.write("dropped\n");
    ASSERT_TRUE(log.open(path_.c_str())); // a queued message would be written now
    log.close();
    EXPECT_EQ(readAll(path_), "");
}

TEST_F(DebugLogTest, UnopenableFileFailsAndDiscards) {
    CDebugLog log;
    EXPECT_FALSE(log.open("/nonexistent-dir/vidoria.log"));
    log.write("dropped\n");
    log.close();
}

} // namespace
