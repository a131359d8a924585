// Runs vidoria-cli on tracks written by testkit, as a user's script would.
#include "base/bytes.h"
#include "base/checksums.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/track_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testkit::Bytes;

struct CliResult {
    int status;
    std::string out;
};

CliResult runCli(const std::string& arguments) {
    const std::string command = std::string(VIDORIA_CLI) + " " + arguments + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    CliResult run{-1, {}};
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        run.out.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("vidoria_cli_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Four slots, wrapped at 1: JPEG pictures 10 s apart, the third with a wrong checksum
        // in a typed header, the last a SNAKE picture.
        const Bytes jpeg = testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 90);
        testkit::TrackBuilder track(
            {.slotSizeKiB = 8, .slotCount = 4, .writeIndex = 1, .wrapped = true});
        for (uint32_t p = 0; p < 4; ++p) {
            const uint32_t slot = (1 + p) % 4;
            Bytes header;
            if (p == 2) {
                testkit::TypedHeaderSpec spec;
                spec.second = 20;
                spec.year = 1999;
                spec.month = 3;
                spec.day = 4;
                spec.hour = 5;
                spec.minute = 6;
                spec.dataChecksum = crc32Bzip2(jpeg.data(), jpeg.size()) ^ 1;
                header = testkit::typedHeader(spec);
            } else if (p == 3) {
                header = testkit::snakeHeader(1, 2);
            } else {
                testkit::EarlyHeaderSpec spec;
                spec.second = static_cast<int>(p) * 10;
                header = testkit::earlyHeader(spec);
            }
            track.setRecord(slot, testkit::pictureRecord(header, jpeg, track.slotSize()));
        }
        track_ = (dir_ / "t.trk").string();
        ASSERT_TRUE(testkit::writeFile(track_, track.bytes()));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string track_;
};

TEST_F(Cli, InfoDescribesTheTrack) {
    const CliResult run = runCli("info " + track_ + " --json");
    EXPECT_EQ(run.status, 0);
    // The newest picture is a SNAKE picture, which carries no time of its own.
    const std::string expected = "{\"form\":\"v5\",\"slotSize\":8192,\"slotCount\":4,"
                                 "\"writeIndex\":1,\"wrapped\":true,\"pictures\":4,"
                                 "\"first\":\"04.03.1999 05:06:00\",\"last\":\"";
    EXPECT_EQ(run.out.substr(0, expected.size()), expected);
}

TEST_F(Cli, ListGivesOneLinePerPosition) {
    const CliResult run = runCli("list " + track_ + " --json");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(countLines(run.out), 4);
    EXPECT_NE(run.out.find("{\"position\":0,\"slot\":1,\"result\":1,\"kind\":3,"),
              std::string::npos);
    EXPECT_NE(run.out.find("\"position\":2,\"slot\":3,\"result\":1,\"kind\":2"), std::string::npos);
    EXPECT_NE(run.out.find("\"modified\":true"), std::string::npos);
    const CliResult range = runCli("list " + track_ + " --from 1 --to 2 --json");
    EXPECT_EQ(countLines(range.out), 2);
    EXPECT_EQ(runCli("list " + track_ + " --from 9").status, 2);
}

TEST_F(Cli, VerifyFindsTheModifiedPicture) {
    const CliResult run = runCli("verify " + track_ + " --json");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("{\"position\":2,\"slot\":3,\"finding\":\"modified\""),
              std::string::npos);
    EXPECT_NE(run.out.find("{\"pictures\":4,\"intact\":3,\"modified\":1,\"unreadable\":0}"),
              std::string::npos);
}

TEST_F(Cli, SearchAndExport) {
    const CliResult search = runCli("search " + track_ + " --at \"1999-03-04 05:06:05\"");
    EXPECT_EQ(search.status, 0);
    EXPECT_EQ(search.out, "1\n");

    const std::string bmp = (dir_ / "p.bmp").string();
    EXPECT_EQ(runCli("export " + track_ + " --position 1 -o " + bmp).status, 0);
    std::ifstream in(bmp, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), 54u + 64u * 32u * 3u);
    EXPECT_EQ(readLe32(&file[18]), 64u);
    EXPECT_EQ(readLe32(&file[22]), 32u);

    EXPECT_EQ(runCli("export " + track_ + " --position 3 -o " + bmp).status, 1); // SNAKE
    EXPECT_EQ(runCli("export " + track_ + " --position 7 -o " + bmp).status, 2);
    EXPECT_EQ(runCli("export " + track_ + " -o " + bmp).status, 2);
    EXPECT_EQ(runCli("info " + (dir_ / "missing").string()).status, 2);
    EXPECT_EQ(runCli("frobnicate").status, 2);
}

} // namespace
