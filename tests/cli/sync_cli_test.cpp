// vidoria-cli sync on two small tracks whose answers are worked out by hand.
#include "base/time_stamp.h"
#include "testkit/header_writer.h"
#include "testkit/track_writer.h"

#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace clitest;

// Runs the command-line tool's sync command on track files built in a temporary directory and
// checks its exit status, output and error text. The fixture writes two tracks before each test;
// write() turns a list of Pictures into headers that differ only in second, milliseconds, camera
// and, on request, a bad month. Expected JSON comes from line() and none(), with msAt() supplying
// the absolute times, so each case spells out only positions and differences.
struct Picture {
    int second;
    int milliseconds;
    uint8_t camera; // the stored byte: camera 1 is 0
};

// Built from local time, so the expected value follows the time zone the tests run in instead of
// being a constant that holds in one zone only.
int64_t msAt(int second, int milliseconds) {
    TimeStamp t;
    t.setLocal(15, 7, 2005, 12, 0, second, milliseconds, false);
    return t.toMs();
}

class SyncCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests within one process reuse the name, which works because TearDown removes the
        // directory after each.
        dir_ = std::filesystem::temp_directory_path() /
               ("vidoria_sync_cli_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Track 1: 12:00:00, :10, :20 and :20 again; the second picture from camera 2.
        one_ = write("one.trk", {{0, 0, 0}, {10, 0, 1}, {20, 0, 0}, {20, 0, 0}});
        // Track 2: 12:00:05, :15.250, then the clock set back to :03.
        two_ = write("two.trk", {{5, 0, 0}, {15, 250, 0}, {3, 0, 0}});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The default of -1 matches no position, so every header gets month 7; a position from 0 up
    // gives that one picture month 13, which has no valid date.
    std::string write(const std::string& name, const std::vector<Picture>& pictures,
                      int badMonthAt = -1) {
        const auto count = static_cast<uint32_t>(pictures.size());
        // One slot more than pictures: a write index of N would be read as N - 1.
        testkit::TrackBuilder track(
            {.slotSizeKiB = 1, .slotCount = count + 1, .writeIndex = count});
        for (uint32_t p = 0; p < count; ++p) {
            testkit::TypedHeaderSpec spec;
            spec.second = pictures[p].second;
            spec.milliseconds = static_cast<uint16_t>(pictures[p].milliseconds);
            spec.camera = pictures[p].camera;
            spec.month = static_cast<int>(p) == badMonthAt ? 13 : 7;
            // The payload is four arbitrary bytes, not a decodable picture: the expected answers
            // rest on the headers alone.
            track.setRecord(p, testkit::pictureRecord(testkit::typedHeader(spec), {1, 2, 3, 4},
                                                      track.slotSize()));
        }
        const std::string path = (dir_ / name).string();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't
        // be used in a function that returns a string.
        EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
        return path;
    }

    // The argument at holds only the seconds, such as "15". The quotes keep date and time together
    // as one argument; options stays unquoted so that it can carry several.
    CliResult sync(const std::string& at, const std::string& options) {
        return runCli("sync " + one_ + " " + two_ + " --at \"2005-07-15 12:00:" + at + "\" " +
                      options);
    }

    std::filesystem::path dir_;
    std::string one_;
    std::string two_;
};

// Tracks count from 1, positions from 0. The time and timeMs are as recorded, while the difference
// includes the offset: 15.250 moved by -1000 stands at 14.250, which is -750 against 15.000. The
// closing newline lets joined lines equal the whole output.
std::string line(int track, int position, const std::string& time, int64_t timeMs,
                 int64_t difference) {
    return "{\"track\":" + std::to_string(track) + ",\"position\":" + std::to_string(position) +
           ",\"time\":\"2005-07-15 12:00:" + time + "\",\"timeMs\":" + std::to_string(timeMs) +
           ",\"differenceMs\":" + std::to_string(difference) + "}\n";
}

// A track with nothing to show still gets its line, with every key but the track null, so the
// output keeps one line per track.
std::string none(int track) {
    return "{\"track\":" + std::to_string(track) +
           ",\"position\":null,\"time\":null,\"timeMs\":null,\"differenceMs\":null}\n";
}

// The choice goes by time, not by position: at 12:00:15 track 2 answers with position 0 (:05),
// although position 2 (:03) was recorded later and also lies before the master time.
TEST_F(SyncCli, NamesThePictureEachTrackShowsAtTheMasterTime) {
    struct Case {
        const char* at;
        const char* options;
        std::string expected;
    };
    const Case cases[] = {
        {"15", "",
         line(1, 1, "10.000", msAt(10, 0), -5000) + line(2, 0, "05.000", msAt(5, 0), -10000)},
        // Track 2's clock runs a second ahead: its 15.250 stands at 14.250 on the master clock.
        {"15", "--offset 2=-1000",
         line(1, 1, "10.000", msAt(10, 0), -5000) + line(2, 1, "15.250", msAt(15, 250), -750)},
        // Track 1 moved 5 s later has nothing yet; track 2's picture after the clock-back jump
        // (position 2, 12:00:03) is the one at or before 12:00:03.
        {"03", "--offset 1=5000 --offset 2=0", none(1) + line(2, 2, "03.000", msAt(3, 0), 0)},
        {"02", "", line(1, 0, "00.000", msAt(0, 0), -2000) + none(2)},
        // Two pictures of 12:00:20: the one recorded last.
        {"20", "",
         line(1, 3, "20.000", msAt(20, 0), 0) + line(2, 1, "15.250", msAt(15, 250), -4750)},
        // Only camera 2 of track 1, and cameras 2 and 3 of track 2 (which has none of them).
        {"20", "--cameras 1=2 --cameras 2=2,3",
         line(1, 1, "10.000", msAt(10, 0), -10000) + none(2)},
    };
    for (const Case& c : cases) {
        const CliResult run = sync(c.at, std::string(c.options) + " --json");
        EXPECT_EQ(run.status, 0) << c.at << " " << c.options << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.at << " " << c.options;
    }
    // The second case again without --json, to pin the readable format: same positions and
    // differences.
    const CliResult text = sync("15", "--offset 2=-1000");
    EXPECT_EQ(text.out, "track 1: position 1  2005-07-15 12:00:10.000  -5000 ms\n"
                        "track 2: position 1  2005-07-15 12:00:15.250  -750 ms\n");
    // A single track is accepted too.
    EXPECT_EQ(runCli("sync " + one_ + " --at \"2005-07-15 12:00:02\"").out,
              "track 1: position 0  2005-07-15 12:00:00.000  -2000 ms\n");
}

// Position 1 at :10 would be the answer for 12:00:15, but its month is 13. The search falls back
// to position 0, 15 s before the master time, and the run still prints its answers.
TEST_F(SyncCli, PicturesWithoutATimeAreLeftOutAndReported) {
    const std::string bad = write("bad.trk", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1);
    const CliResult run =
        runCli("sync " + bad + " " + two_ + " --at \"2005-07-15 12:00:15\" --json");
    // Status 1 marks a run that answered but left pictures out; the tests here expect 0 for a
    // complete answer and 2 for refused arguments.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, line(1, 0, "00.000", msAt(0, 0), -15000))) << run.out;
    EXPECT_TRUE(contains(run.err, "1 pictures without a readable header and time")) << run.err;
}

TEST_F(SyncCli, RejectsBadArgumentsBeforeReadingAnyTrack) {
    // Repeating the two files gives five track arguments without writing more tracks.
    const std::string five = one_ + " " + two_ + " " + one_ + " " + two_ + " " + one_;
    struct Case {
        std::string arguments;
        // A fragment of the message, searched for in the error output, so the wording around it is
        // free to change.
        const char* error;
    };
    const Case cases[] = {
        {one_ + " " + two_, "--at is missing"},
        {one_ + " --at \"2005-07-15\"", "not a date and time"},
        {five + " --at \"2005-07-15 12:00:00\"", "unexpected argument"},
        {"--at \"2005-07-15 12:00:00\"", "missing argument"},
        {one_ + " " + two_ + " --at \"2005-07-15 12:00:00\" --offset 3=5", "track N from 1 to 2"},
        {one_ + " --at \"2005-07-15 12:00:00\" --offset 1=1.5", "--offset takes milliseconds"},
        {one_ + " --at \"2005-07-15 12:00:00\" --offset 1=5 --offset 1=6",
         "given twice for track 1"},
        {one_ + " --at \"2005-07-15 12:00:00\" --cameras 1=25", "--cameras takes cameras"},
        {one_ + " --at \"2005-07-15 12:00:00\" --cameras 1=", "--cameras takes cameras"},
        {"/nonexistent.trk --at \"2005-07-15 12:00:00\"", "nonexistent"},
    };
    for (const Case& c : cases) {
        const CliResult run = runCli("sync " + c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_TRUE(contains(run.err, c.error)) << c.arguments << ": " << run.err;
        // Nothing may reach standard output on failure, so a caller reading it never gets a
        // partial answer.
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

} // namespace
