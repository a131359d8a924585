/*
 * Exercises the small operating-system services of the platform layer: language lookup from locale
 * settings, code-page conversion, an event that resets itself, thread priority and binary file
 * reading. The tests share no fixture. Environment variables and the temporary file belong to the
 * whole process or machine, so the tests that set them also remove them. Where a second thread is
 * used, it is joined before the locals it refers to go out of scope.
 */
#include "platform/binary_file.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/locale.h"
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(Locale, IdentifiersFromPosixLocaleNames) {
    struct Case {
        const char* locale;
        uint16_t id;
    };
    for (const Case& c :
         {Case{"de_DE.UTF-8", 0x0407}, Case{"de_CH", 0x0807}, Case{"de_AT.UTF-8@euro", 0x0C07},
          Case{"fr_FR", 0x040C}, Case{"fr_CA.UTF-8", 0x0C0C}, Case{"en_US.UTF-8", 0x0409},
          Case{"it_IT", 0x0410}, Case{"nl_NL", 0x0413}, Case{"C", 0x0409}, Case{"POSIX", 0x0409},
          Case{"", 0x0409}}) {
        EXPECT_EQ(platform::languageIdFromLocale(c.locale), c.id) << c.locale;
    }
}

TEST(Locale, LcAllThenLcMessagesThenLang) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_MESSAGES", "de_CH", 1);
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(platform::systemLanguageId(), 0x0807);
    setenv("LC_ALL", "it_IT", 1);
    EXPECT_EQ(platform::systemLanguageId(), 0x0410);
    // With both LC variables gone only LANG is left, so the French identifier 0x040C must appear;
    // the lookup reads the environment again on each call.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(platform::systemLanguageId(), 0x040C);
    unsetenv("LANG");
}

TEST(CodePage, Oem850ToWindows1252) {
    EXPECT_EQ(platform::oemToAnsi("Kamera 1"), "Kamera 1");
    EXPECT_EQ(platform::oemToAnsi("\x94\x81\x84\xE1\x99\x82"), "\xF6\xFC\xE4\xDF\xD6\xE9");
    // Box-drawing characters have no counterpart in Windows-1252, so they become similar ASCII
    // signs.
    EXPECT_EQ(platform::oemToAnsi("\xC4\xB3\xC5\xDB"), "-|+#");
}

TEST(CodePage, Windows1252ToUtf8) {
    EXPECT_EQ(platform::ansiToUtf8("Cam\xE9ra"), "Cam\xC3\xA9ra");
    EXPECT_EQ(platform::ansiToUtf8("\x80"), "\xE2\x82\xAC");
    // 0x81 is unassigned in Windows-1252 and becomes U+FFFD, the replacement character.
    EXPECT_EQ(platform::ansiToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(AutoResetEvent, ReleasesOneWaitAndResets) {
    platform::AutoResetEvent event;
    EXPECT_FALSE(event.wait(0));
    event.set();
    EXPECT_TRUE(event.wait(0));
    // The successful wait above used up the signal, so this one must time out.
    EXPECT_FALSE(event.wait(10));
    std::thread setter([&event] {
        platform::sleepMs(20);
        event.set();
    });
    const int64_t start = platform::tickMs();
    EXPECT_TRUE(event.wait(-1));
    // The setter sleeps 20 ms, but its sleep may begin before the start time is taken; 10 ms
    // leaves room for that.
    EXPECT_GE(platform::tickMs() - start, 10);
    setter.join();
}

TEST(ThreadPriority, BestEffortNiceValue) {
    bool accepted = false;
    // The priority is lowered on a thread of its own, so the test runner keeps its normal
    // priority.
    std::thread worker([&accepted] {
        accepted = platform::setThreadPriority(platform::currentThreadId(),
                                               platform::ThreadPriority::Idle);
    });
    worker.join();
    EXPECT_TRUE(accepted);
}

} // namespace

namespace {

TEST(BinaryFile, ReadsTheHolesOfASparseFileAsZeros) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vidoria_sparse_" + std::to_string(getpid()));
    // Data at 0 and at 1 MiB + 10, holes (where the file system keeps them) between and after.
    constexpr uint64_t kFar = (1u << 20) + 10;
    constexpr uint64_t kSize = 8u << 20;
    {
        std::ofstream out(path, std::ios::binary);
        out.write("head", 4);
        out.seekp(static_cast<std::streamoff>(kFar));
        out.write("tail", 4);
    }
    // The inner block has closed the stream, so "tail" is in the file before it is extended to 8
    // MiB.
    std::filesystem::resize_file(path, kSize);
    platform::BinaryFile file;
    ASSERT_TRUE(file.open(path.string()));
    const auto readAt = [&](uint64_t offset, size_t length) {
        // The buffer starts as 'x', so zeros that were counted but never stored would show; the
        // resize makes a short read visible.
        std::vector<char> bytes(length, 'x');
        EXPECT_TRUE(file.seek(offset));
        bytes.resize(file.read(bytes.data(), length));
        return std::string(bytes.begin(), bytes.end());
    };
    // In any order: a read inside a hole, one across the data, one at the end of the file.
    EXPECT_EQ(readAt(kSize - 516, 516), std::string(516, '\0'));
    EXPECT_EQ(readAt(kFar - 2, 8), std::string("\0\0tail\0\0", 8));
    EXPECT_EQ(readAt(4096 * 4, 516), std::string(516, '\0'));
    EXPECT_EQ(readAt(0, 6), std::string("head\0\0", 6));
    // Only two bytes remain before the end, so a request for eight yields two.
    EXPECT_EQ(readAt(kSize - 2, 8), std::string(2, '\0'));
    EXPECT_EQ(readAt(kSize, 8), "");
    std::filesystem::remove(path);
}

} // namespace
