// Runs vidoria-cli on tracks written by testkit, as a user's script would.
#include "base/bytes.h"
#include "base/checksums.h"
#include "testkit/device_node.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"
#include "testkit/track_writer.h"

#include "cli/cli_runner.h"
#include "cli/damaged_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testkit::Bytes;
using namespace clitest;

// A JPEG picture under an early header whose seconds are the given ones.
Bytes earlyJpegRecord(const Bytes& jpeg, int second, uint64_t slotSize) {
    // Everything but the seconds keeps the defaults of the header spec, so records made here
    // differ in time only: second 3 is found by a search for 1999-03-04 05:06:03.
    testkit::EarlyHeaderSpec spec;
    spec.second = second;
    return testkit::pictureRecord(testkit::earlyHeader(spec), jpeg, slotSize);
}

// Gives each test a folder of its own with the four-picture track t.trk in it, and removes the
// folder afterwards. The tests pass paths below that folder to the programs and compare exit
// status, output and files left behind. Throughout, 0 means nothing to report, 1 a finding or a
// picture that could not be delivered, and 2 a command that could not be carried out.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // folders. Within one process the tests run one after another, so they can share the name.
        dir_ =
            std::filesystem::temp_directory_path() / ("vidoria_cli_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Four slots, wrapped at 1: JPEG pictures 10 s apart, the third with a wrong checksum
        // in a typed header, the last a SNAKE picture.
        testkit::TrackBuilder track(
            {.slotSizeKiB = 8, .slotCount = 4, .writeIndex = 1, .wrapped = true});
        // p counts positions from the oldest picture, slot says where that picture lies in the
        // ring. With the write index at 1, positions 0, 1, 2 and 3 fall on slots 1, 2, 3 and 0.
        for (uint32_t p = 0; p < 4; ++p) {
            const uint32_t slot = (1 + p) % 4;
            Bytes header;
            if (p == 2) {
                testkit::TypedHeaderSpec spec;
                // Date, hour and minute repeat what the early headers carry by default, so that
                // the times of positions 0 to 2 rise evenly: 05:06:00, 05:06:10, 05:06:20. The
                // search test depends on that order.
                spec.second = 20;
                spec.year = 1999;
                spec.month = 3;
                spec.day = 4;
                spec.hour = 5;
                spec.minute = 6;
                // Flipping one bit of the correct checksum guarantees a mismatch while the JPEG
                // data stays whole. The picture is therefore listed as readable and still reported
                // as modified.
                spec.dataChecksum = crc32Bzip2(jpeg_.data(), jpeg_.size()) ^ 1;
                header = testkit::typedHeader(spec);
            } else if (p == 3) {
                header = testkit::snakeHeader(1, 2);
            } else {
                testkit::EarlyHeaderSpec spec;
                spec.second = static_cast<int>(p) * 10;
                header = testkit::earlyHeader(spec);
            }
            track.setRecord(slot, testkit::pictureRecord(header, jpeg_, track.slotSize()));
        }
        track_ = write("t.trk", track.bytes());
    }
    // Takes along whatever the programs wrote below the folder, so a test need not clean up its
    // own exports.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has to return the path. After a failed write the test goes on and the path may name
        // no usable file.
        EXPECT_TRUE(testkit::writeFile(path, bytes));
        return path;
    }

    // A wrapped ring of slotsInFile 8 KiB slots of JPEG pictures whose header claims
    // claimedSlots slots; position 0 is slot writeIndex.
    std::string claimingTrack(uint64_t claimedSlots, uint32_t slotsInFile, uint32_t writeIndex) {
        // The head takes its slot count from claimedSlots, while the loop below writes slotsInFile
        // records. Keeping the two apart is what lets a test build a ring larger than its file.
        Bytes bytes = testkit::trackHeadV5({.slotSizeKiB = 8,
                                            .slotCount = claimedSlots,
                                            .writeIndex = writeIndex,
                                            .wrapped = true});
        for (uint32_t slot = 0; slot < slotsInFile; ++slot) {
            // The record size has to agree with the 8 KiB given in the head, since the records are
            // joined with nothing between them and a different length would shift every later
            // slot. The slot number doubles as the seconds.
            const Bytes record = earlyJpegRecord(jpeg_, static_cast<int>(slot), 8192);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        // The file name is fixed, so a test can have only one such track at a time.
        return write("claims.trk", bytes);
    }

    // The picture's 64 by 32 pixels are relied on further down, where the export test works out
    // the bitmap's size from them.
    const Bytes jpeg_ = testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 90);
    std::filesystem::path dir_;
    std::string track_;
};

TEST_F(Cli, InfoDescribesTheTrack) {
    const CliResult run = runCli("info " + track_ + " --json");
    EXPECT_EQ(run.status, 0);
    // The newest picture is a SNAKE picture, which carries no time of its own.
    const std::string expected = "{\"form\":\"v5\",\"slotSize\":8192,\"slotCount\":4,"
                                 "\"slotsInFile\":4,\"writeIndex\":1,\"wrapped\":true,"
                                 "\"pictures\":4,\"first\":\"04.03.1999 05:06:00\",\"last\":\"";
    // Only the start of the output is compared. The expected text stops right after the opening
    // quote of the last time, so a string has to stand there, but its content is left open.
    EXPECT_EQ(run.out.substr(0, expected.size()), expected);
}

TEST_F(Cli, ListGivesOneLinePerPosition) {
    const CliResult run = runCli("list " + track_ + " --json");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(countLines(run.out), 4);
    // Kind 3 belongs to the early header at position 0, kind 2 to the typed header at position 2.
    // The slot numbers show the shift by the write index: position 0 is slot 1.
    EXPECT_TRUE(contains(run.out, "{\"position\":0,\"slot\":1,\"result\":1,\"readable\":true,"
                                  "\"kind\":3,"));
    EXPECT_TRUE(contains(run.out, "\"position\":2,\"slot\":3,\"result\":1,\"readable\":true,"
                                  "\"kind\":2"));
    EXPECT_TRUE(contains(run.out, "\"modified\":true"));
    // Both ends of the range belong to it, so positions 1 to 2 give two lines.
    const CliResult range = runCli("list " + track_ + " --from 1 --to 2 --json");
    EXPECT_EQ(countLines(range.out), 2);
}

TEST_F(Cli, ListShowsTheHeaderOfARecordWithoutData) {
    // The ring has not wrapped and its three slots are filled in order, so position and slot are
    // the same number here.
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 3, .writeIndex = 3});
    testkit::EarlyHeaderSpec spec;
    for (uint32_t slot = 0; slot < 3; ++slot) {
        spec.second = static_cast<int>(slot);
        // Only slot 1 declares a length of 0. Its neighbours declare 100 bytes, and the test makes
        // no statement about how they are listed.
        track.setRecord(slot,
                        testkit::pictureRecordWithLength(testkit::earlyHeader(spec), jpeg_,
                                                         slot == 1 ? 0 : 100, track.slotSize()));
    }
    // The data length 0 makes the record unreadable, its header still parses.
    const CliResult run = runCli("list " + write("empty.trk", track.bytes()) + " --json");
    // The seconds come from the loop above, where slot 1 got second 1. Finding 05:06:01 in the
    // line proves that the header shown is that of the empty record and not of a neighbour.
    EXPECT_TRUE(contains(run.out, "{\"position\":1,\"slot\":1,\"result\":1,\"readable\":false,"
                                  "\"kind\":3,\"camera\":3,\"date\":\"04.03.1999\","
                                  "\"time\":\"05:06:01\""));
    EXPECT_TRUE(contains(run.out, "\"reason\":\"the record holds no picture data\"}"));
}

TEST_F(Cli, VerifyFindsTheModifiedPicture) {
    const CliResult run = runCli("verify " + track_ + " --json");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "{\"position\":2,\"slot\":3,\"finding\":\"modified\""));
    // The four pictures split into three intact ones and the modified one. The SNAKE picture
    // counts as intact, although export cannot write it.
    EXPECT_TRUE(contains(run.out, "{\"pictures\":4,\"intact\":3,\"modified\":1,\"unreadable\":0,"
                                  "\"beyondFile\":0}"));
}

TEST_F(Cli, SlotsClaimedBeyondTheFileAreOneFinding) {
    // One flipped bit in the slot count: the ring claims 536 870 936 slots, the file holds 4.
    const std::string track = claimingTrack(536870936, 4, 1);
    const std::string finding = "the header claims 536870936 slots, the file holds 4";
    const CliResult verify = runCli("verify " + track + " --json");
    EXPECT_EQ(verify.status, 1);
    // One line for the finding and one for the totals, however many positions are affected. Those
    // beyond the file number 536870936 - 4 = 536870932.
    EXPECT_EQ(countLines(verify.out), 2);
    EXPECT_TRUE(contains(verify.out, "{\"finding\":\"beyond-file\",\"positions\":536870932,"
                                     "\"claimedSlots\":536870936,\"heldSlots\":4,"
                                     "\"message\":\"" +
                                         finding + "\"}"));
    EXPECT_TRUE(contains(verify.out, "\"intact\":4,\"modified\":0,\"unreadable\":0,"
                                     "\"beyondFile\":536870932}"));

    const CliResult list = runCli("list " + track);
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(countLines(list.out), 5); // positions 0 to 2 and the newest, then the finding
    EXPECT_TRUE(contains(list.out, "536870935  slot 0 "));
    EXPECT_TRUE(contains(list.out, finding));

    const CliResult all = runCli("export-all " + track + " -o " + (dir_ / "all").string());
    // No picture is damaged and all four held ones are written, but the claim beyond the file is
    // itself a finding and makes the status 1.
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(contains(all.out, "4 pictures written, 0 without a picture, 0 damaged"));
    // Files are named after the position in the ring and not numbered through, so the fourth file
    // written carries the number 536870935.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "all" / "picture_536870935.bmp"));

    EXPECT_TRUE(contains(runCli("info " + track + " --json").out, "\"slotsInFile\":4,"));
}

TEST_F(Cli, SalvageOpensATrackCutShort) {
    // The newest picture's slot is missing: the viewer refuses the track, --salvage opens it.
    const std::string track = claimingTrack(4, 3, 0);
    EXPECT_EQ(runCli("info " + track).status, 2);
    const CliResult info = runCli("info " + track + " --salvage --json");
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(contains(info.out, "\"pictures\":4,\"first\":null,\"last\":null}"));
    const CliResult verify = runCli("verify " + track + " --salvage --json");
    EXPECT_EQ(verify.status, 1);
    // The missing slot is counted apart from unreadable pictures: 3 intact and 1 beyond the file
    // make up the 4 claimed positions.
    EXPECT_TRUE(contains(verify.out, "\"intact\":3,\"modified\":0,\"unreadable\":0,"
                                     "\"beyondFile\":1}"));
    EXPECT_EQ(countLines(runCli("list " + track + " --salvage").out), 4);
    EXPECT_EQ(runCli("export-all " + track + " --salvage --no-record -o " + (dir_ / "all").string())
                  .status,
              1);
    // Every entry of the folder is counted, which works only because --no-record keeps the JSON
    // records out. The three files are the pictures of slots 0 to 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "all"),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(Cli, SearchTellsWhyItStopped) {
    // The time asked for lies between position 0 at 05:06:00 and position 1 at 05:06:10, and the
    // later of the two is the expected answer.
    const CliResult found = runCli("search " + track_ + " --at \"1999-03-04 05:06:05\"");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "1\n");
    EXPECT_EQ(runCli("search " + track_ + " --at \"1999-03-04 05:06:05\" --json").out,
              "{\"position\":1,\"shown\":true,\"message\":\"\"}\n");

    // Five pictures, the middle one's header does not parse.
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 6, .writeIndex = 5});
    for (uint32_t slot = 0; slot < 5; ++slot) {
        // Slot 2 gets 512 zero bytes in place of a header, followed by the same JPEG data as the
        // others. Only the header can therefore be what stops the search.
        track.setRecord(slot, slot == 2 ? testkit::pictureRecord(Bytes(512, 0), jpeg_, 8192)
                                        : earlyJpegRecord(jpeg_, static_cast<int>(slot), 8192));
    }
    const std::string broken = write("broken.trk", track.bytes());
    // A search that breaks off names no position, so the JSON holds null. The next case differs:
    // there the search does reach position 3, and the number is given although the picture is not
    // shown.
    const CliResult stopped = runCli("search " + broken + " --at \"1999-03-04 05:06:03\" --json");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_TRUE(contains(stopped.out, "{\"position\":null,\"shown\":false,\"message\":\"a header "
                                      "could not be read at position 2: "));

    // Past the last picture the search ends on the SNAKE picture, which cannot be shown.
    const CliResult unshown = runCli("search " + track_ + " --at \"2030-01-01 00:00:00\" --json");
    EXPECT_EQ(unshown.status, 1);
    EXPECT_TRUE(contains(unshown.out, "{\"position\":3,\"shown\":false,\"message\":\"the search "
                                      "ended on a picture that could not be shown"));
}

TEST_F(Cli, UsageErrorsAreOneLine) {
    const std::string bmp = (dir_ / "p.bmp").string();
    struct Case {
        std::string arguments;
        std::string error;
    };
    // The error is a fragment that has to occur in the message, not the whole of it. The limits 0
    // to 3 follow from the four pictures of the track. The forms '+1', ' 1' and 1e0 are there
    // because C's number functions such as strtol would take them, or the start of them, as 1. The
    // single quotes are removed by the shell and keep the blank within the argument.
    const Case cases[] = {
        {"list " + track_ + " --from", "--from needs a value"},
        {"list " + track_ + " --json --json", "--json is given twice"},
        {"list " + track_ + " --from 3 --to 1", "--from 3 lies after --to 1"},
        {"list " + track_ + " --from +1", "--from takes a number from 0 to 3, not '+1'"},
        {"list " + track_ + " --from ' 1'", "--from takes a number"},
        {"list " + track_ + " --to 1e0", "--to takes a number"},
        {"list " + track_ + " --from 9", "--from takes a number from 0 to 3"},
        {"list " + track_ + " --frob", "unknown option --frob"},
        {"list", "missing argument"},
        {"export " + track_ + " --position -1 -o " + bmp, "--position takes a number"},
        {"export " + track_ + " --position 4 -o " + bmp, "recorded positions run from 0 to 3"},
        {"export " + track_ + " -o " + bmp, "--position is missing"},
        {"export " + track_ + " --position 1 --camera-mask 0xG -o " + bmp, "--camera-mask takes"},
        {"search " + track_ + " --at 'tomorrow'", "not a date and time"},
        {"frobnicate", "unknown command 'frobnicate'"},
    };
    for (const Case& c : cases) {
        const CliResult run = runCli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(countLines(run.err), 1) << c.arguments << ": " << run.err;
        EXPECT_TRUE(contains(run.err, c.error)) << c.arguments << ": " << run.err;
        // Messages belong on standard error alone, so that a script reading standard output never
        // takes one for data.
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
    // A reader message with a line break ("The frame can't be read.\nFile error!") stays one
    // line.
    const CliResult cut = runCli("info " + claimingTrack(4, 3, 0));
    EXPECT_EQ(countLines(cut.err), 1) << cut.err;
}

TEST_F(Cli, ExportHelpNamesBothJpegExtensions) {
    const CliResult help = runCli("export --help");
    EXPECT_TRUE(contains(help.out, "a JPEG for a name ending in .jpg or .jpeg")) << help.out;
}

TEST_F(Cli, HelpListsEveryCommand) {
    const CliResult help = runCli("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"info", "list", "verify", "search", "export", "export-all"}) {
        // The line break and the blanks around the name tie the match to a whole entry at the
        // start of a line. Without the closing blank, the entry for export-all would satisfy the
        // check for export.
        EXPECT_TRUE(contains(help.out, std::string("\n  ") + command + " ")) << command;
        const CliResult own = runCli(std::string(command) + " --help");
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_TRUE(contains(own.out, std::string("usage: vidoria-cli ") + command)) << command;
    }
}

TEST_F(Cli, ExportWritesWhereItIsTold) {
    const std::string bmp = (dir_ / "p.bmp").string();
    EXPECT_EQ(runCli("export " + track_ + " --position 1 -o " + bmp).status, 0);
    const std::string file = readText(bmp);
    // A bitmap starts with 14 + 40 = 54 bytes of headers. A row of 64 pixels takes 192 bytes, a
    // multiple of 4 that needs no padding, so the file has 54 + 6144 = 6198 bytes. The check has
    // to be an ASSERT, because the next lines index into the text.
    ASSERT_EQ(file.size(), 54u + 64u * 32u * 3u);
    // The bitmap header keeps the width at byte 18 and the height at byte 22, both little-endian.
    // A positive height means that the rows are stored from the bottom up.
    EXPECT_EQ(readLe32(reinterpret_cast<const uint8_t*>(&file[18])), 64u);
    EXPECT_EQ(readLe32(reinterpret_cast<const uint8_t*>(&file[22])), 32u);

    // Standard output, as a bitmap or (asked for) a JPEG.
    EXPECT_EQ(runCli("export " + track_ + " --position 1 -o -").out, file);
    const CliResult jpeg = runCli("export " + track_ + " --position 1 --format jpg -o -");
    // FF D8 is the marker that starts every JPEG stream.
    EXPECT_EQ(jpeg.out.substr(0, 2), "\xFF\xD8");
    // The name chooses JPEG for either extension, in any letter case.
    for (const char* name : {"p.jpg", "p.jpeg", "p.JPEG", "p.Jpg"}) {
        const std::string path = (dir_ / name).string();
        EXPECT_EQ(runCli("export " + track_ + " --position 1 -o " + path).status, 0) << name;
        EXPECT_EQ(readText(path).substr(0, 2), "\xFF\xD8") << name;
    }

    // A FIFO is written directly and stays a FIFO; one that nobody reads is refused at once.
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO for writing normally blocks until somebody opens it for reading. An export
    // that waited would be ended by the time limit in runShell and would not return the 2 expected
    // here.
    const CliResult unread = runCli("export " + track_ + " --position 1 -o " + fifo);
    EXPECT_EQ(unread.status, 2);
    EXPECT_TRUE(contains(unread.err, "no process reads the FIFO")) << unread.err;
    // Opened for reading first, so that the export finds its reader; the picture fits into
    // the pipe's buffer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(runCli("export " + track_ + " --position 1 -o " + fifo).status, 0);
    // The buffer is one byte longer than the picture, so that surplus output shows up as a wrong
    // count and is not cut off unnoticed.
    std::string piped(file.size() + 1, '\0');
    EXPECT_EQ(::read(reader, piped.data(), piped.size()), static_cast<ssize_t>(file.size()));
    piped.resize(file.size());
    EXPECT_EQ(piped, file);
    ::close(reader);
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    // The target already holds the picture of position 1. An export that fails has to leave it as
    // it was, which the next line checks.
    EXPECT_EQ(runCli("export " + track_ + " --position 3 -o " + bmp).status, 1); // SNAKE
    EXPECT_EQ(readText(bmp), file);
    const CliResult missing =
        runCli("export " + track_ + " --position 1 -o " + (dir_ / "no" / "p.bmp").string());
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(contains(missing.err, "No such file or directory")) << missing.err;
}

TEST_F(Cli, ExportWritesADeviceDirectly) {
    // Nodes of the test's own in its folder: a fault that replaced the output would replace
    // them, never the machine's /dev/null or /dev/full.
    const auto sink = testkit::makeDeviceNode(dir_, "null", testkit::MemoryDevice::Null);
    const auto full = testkit::makeDeviceNode(dir_, "full", testkit::MemoryDevice::Full);
    if (!sink || !full) {
        GTEST_SKIP() << "making device nodes needs root and a file system that opens them";
    }
    // The order in which a directory iterator returns names is unspecified, so they are sorted to
    // make the two lists comparable.
    const auto entries = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    struct Case {
        std::filesystem::path node;
        int status;
        const char* error;
    };
    // The first node accepts every write. The second refuses each one for lack of space, which has
    // to reach the user as an error and status 2.
    for (const Case& c : {Case{*sink, 0, ""}, Case{*full, 2, "No space left on device"}}) {
        struct stat node {};
        ASSERT_EQ(::lstat(c.node.c_str(), &node), 0);
        const CliResult run =
            runCli("export " + track_ + " --position 1 --format jpg -o " + c.node.string());
        EXPECT_EQ(run.status, c.status) << c.node << ": " << run.err;
        EXPECT_TRUE(contains(run.err, c.error)) << run.err;
        struct stat after {};
        ASSERT_EQ(::lstat(c.node.c_str(), &after), 0);
        // Had the export put a new file in the node's place, the path would now name a regular
        // file. The device number is compared as well, so a different device under the same name
        // would also be noticed.
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << c.node;
        EXPECT_EQ(after.st_rdev, node.st_rdev) << c.node;
    }
    // Written in place: no temporary file left beside the nodes.
    EXPECT_EQ(entries(), before);
}

TEST_F(Cli, ExportAllStopsAtAnOutputThatCannotBeWritten) {
    const std::filesystem::path out = dir_ / "out";
    std::filesystem::create_directories(out / "picture_1.bmp"); // a folder where a file goes
    const CliResult run = runCli("export-all " + track_ + " -o " + out.string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(countLines(run.err), 1);
    EXPECT_TRUE(contains(run.err, "cannot write " + (out / "picture_1.bmp").string() +
                                      ": Is a "
                                      "directory"))
        << run.err;
    // Positions are written in order up to the obstacle: what came before it stays, and nothing
    // after it is started or left behind.
    EXPECT_TRUE(std::filesystem::exists(out / "picture_0.bmp"));
    EXPECT_FALSE(std::filesystem::exists(out / "picture_2.bmp"));
}

// 27 JPEG pictures of which camera 0 recorded only positions 0, 2 and 26, the others camera 1.
constexpr uint32_t kCameraTrackPictures = 27;
// The gaps are chosen for the mask test. Position 1 is a single excluded picture, while 3 to 25
// are 23 in a row, more than the 20 that export is willing to skip.
bool cameraZeroRecorded(uint32_t p) {
    return p == 0 || p == 2 || p == 26;
}

std::string writeCameraTrack(const std::filesystem::path& dir) {
    constexpr uint32_t kCount = kCameraTrackPictures;
    // One slot more than there are pictures keeps the ring from wrapping, so position p lies in
    // slot p.
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = kCount + 1, .writeIndex = kCount});
    for (uint32_t p = 0; p < kCount; ++p) {
        testkit::EarlyHeaderSpec spec;
        spec.second = static_cast<int>(p % 60);
        spec.camera = cameraZeroRecorded(p) ? 0 : 1;
        Bytes header = testkit::earlyHeader(spec);
        header[48] = spec.camera;
        // Each position shows a scene of its own. With equal pictures, a file written under the
        // wrong position's name could not be told from the right one.
        const auto scene = testkit::renderScene(static_cast<int>(p), 64, 32);
        track.setRecord(p,
                        testkit::pictureRecord(header, testkit::encodeJpeg(scene.rgb, 64, 32, 90),
                                               track.slotSize()));
    }
    const std::string path = (dir / "cameras.trk").string();
    EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
    return path;
}

// The names in a folder and the bytes of its files.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    // The map sorts by name, so two folders compare equal whatever order they were filled in. A
    // folder standing where a file should go appears as an entry with a fixed text.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? readText(entry.path()) : "(folder)";
    }
    return contents;
}

TEST_F(Cli, EveryJobCountGivesWhatOneJobGives) {
    const std::string mixed = (dir_ / "mixed.trk").string();
    ASSERT_EQ(runShell(std::string(VIDORIA_MKTRACK) + " " + mixed + " --preset mixed --pictures 10")
                  .status,
              0);
    const std::string damaged = clitest::writeDamagedTrack(dir_);
    const std::string cameras = writeCameraTrack(dir_);
    struct Case {
        std::string track;
        std::string options;
        const char* failing; // a picture that is written when nothing fails
        int status;          // when nothing fails
    };
    // The failing picture has to be one that the run would otherwise write. The damaged track
    // yields 0, 2 and 4, and position 3 only with --pair-fields; the mask admits 0, 2 and 26.
    const Case cases[] = {{mixed, "", "picture_7.bmp", 1},
                          {track_, "--no-record", "picture_1.bmp", 1},
                          {damaged, "--case C-17 --examiner E", "picture_2.bmp", 1},
                          {damaged, "--pair-fields", "picture_3.bmp", 1},
                          {cameras, "--camera-mask 1", "picture_2.bmp", 0}};
    // What is left in the folder besides the moment each record was written.
    const auto withoutTimes = [](std::map<std::string, std::string> contents) {
        for (auto& [name, bytes] : contents) {
            if (name.ends_with(".json")) {
                bytes = std::regex_replace(bytes, std::regex("\"utcTime\": \"[^\"]*\""), "");
            }
        }
        return contents;
    };
    for (const Case& c : cases) {
        const bool recorded = c.options.find("--no-record") == std::string::npos;
        // The picture's folder, or its record's, where the file goes.
        for (const std::string& failing :
             {std::string(), std::string(c.failing), std::string(c.failing) + ".json"}) {
            // Without records nothing is written under the .json name, so the blocking folder
            // would cause no failure and the expected status 2 would not come.
            if (!recorded && failing.ends_with(".json")) {
                continue;
            }
            const auto exportWith = [&](int jobs) {
                const std::filesystem::path out = dir_ / "out"; // named in the messages
                // Every run starts from an empty folder under the same path. Files of the run
                // before would hide missing ones, and another path would make the messages differ.
                std::filesystem::remove_all(out);
                if (!failing.empty()) {
                    std::filesystem::create_directories(out / failing);
                }
                const CliResult run = runCli("export-all " + c.track + " " + c.options + " -o " +
                                             out.string() + " --jobs " + std::to_string(jobs));
                return std::make_pair(run, withoutTimes(folderContents(out)));
            };
            const auto [one, leftByOne] = exportWith(1);
            EXPECT_EQ(one.status, failing.empty() ? c.status : 2) << c.track << one.err;
            // A picture whose record cannot be written is given up with it.
            const std::string picture = c.failing;
            // The count is 1 when the picture was written, and also when its own name is blocked,
            // since the blocking folder is an entry too. It is 0 only when the record was blocked,
            // because the picture is then taken back.
            EXPECT_EQ(leftByOne.count(picture), failing != picture + ".json") << c.track;
            if (failing.empty()) {
                EXPECT_EQ(leftByOne.count(picture + ".json"), recorded) << c.track;
            }
            // One job sets the standard. Runs with several have to print the same lines in the
            // same order and leave the same files, even after a failure, so nothing that another
            // job finished beyond the failing picture may remain.
            for (const int jobs : {3, 8}) {
                const auto [several, left] = exportWith(jobs);
                EXPECT_EQ(several.status, one.status) << jobs;
                EXPECT_EQ(several.out, one.out) << jobs;
                EXPECT_EQ(several.err, one.err) << jobs;
                EXPECT_TRUE(left == leftByOne)
                    << c.track << " " << c.options << ", " << jobs << " jobs, failing " << failing;
            }
        }
    }
    for (const std::string& track : {mixed, track_, damaged}) {
        const CliResult verify = runCli("verify --json " + track + " --jobs 1");
        for (const int jobs : {2, 8}) {
            const CliResult several =
                runCli("verify --json " + track + " --jobs " + std::to_string(jobs));
            EXPECT_EQ(several.out, verify.out);
            EXPECT_EQ(several.status, verify.status);
        }
    }
    EXPECT_EQ(runCli("verify " + mixed + " --jobs 0").status, 2);
}

TEST_F(Cli, DamagedPicturesAreNeverWrittenAsAnotherPositionsPicture) {
    const std::string damaged = clitest::writeDamagedTrack(dir_);
    const auto exportTo = [&](const std::string& options, const std::filesystem::path& out) {
        return runCli("export " + damaged + " " + options + " -o " + out.string());
    };
    // Later steps copy and compare this file, so the test ends here if it cannot be made.
    ASSERT_EQ(exportTo("--position 0", dir_ / "p0.bmp").status, 0);

    // A rejected stream: one line, nothing written, not even over an existing file.
    const CliResult rejected = exportTo("--position 1", dir_ / "p1.bmp");
    EXPECT_EQ(rejected.status, 1);
    EXPECT_EQ(countLines(rejected.err), 1);
    EXPECT_TRUE(contains(rejected.err, "position 1 is damaged")) << rejected.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "p1.bmp"));
    std::filesystem::copy_file(dir_ / "p0.bmp", dir_ / "kept.bmp");
    // kept.bmp holds the picture of position 0 at this point. Were it opened for writing before
    // the stream is known to be good, its content would be lost.
    EXPECT_EQ(exportTo("--position 1", dir_ / "kept.bmp").status, 1);
    EXPECT_EQ(readText(dir_ / "kept.bmp"), readText(dir_ / "p0.bmp"));

    // A frame whose second field is rejected: its first field alone, exactly as that field is
    // written on its own, and a finding.
    ASSERT_EQ(exportTo("--position 2", dir_ / "field2.bmp").status, 0);
    const CliResult pair = exportTo("--position 3 --pair-fields", dir_ / "pair3.bmp");
    EXPECT_EQ(pair.status, 1);
    EXPECT_EQ(countLines(pair.err), 1);
    EXPECT_TRUE(contains(pair.err, "second field at position 3 is damaged")) << pair.err;
    EXPECT_EQ(readText(dir_ / "pair3.bmp"), readText(dir_ / "field2.bmp"));
    // Its record, and the record of its replay, say it is damaged.
    const CliResult replay =
        runCli("export " + damaged + " --steps " + (dir_ / "pair3.bmp.json").string() + " -o " +
               (dir_ / "again3.bmp").string());
    EXPECT_EQ(replay.status, 0) << replay.err;
    for (const char* name : {"pair3.bmp.json", "again3.bmp.json"}) {
        const std::string record = readText(dir_ / name);
        EXPECT_TRUE(contains(record, "\"condition\": \"damaged\"")) << name << record;
        EXPECT_TRUE(contains(record, "\"intact\": false")) << name;
    }

    // export-all leaves the rejected pictures out and counts them.
    const CliResult fields = runCli("export-all " + damaged + " -o " + (dir_ / "fields").string());
    EXPECT_EQ(fields.status, 1);
    // Without pairing each position is counted once: 0, 2 and 4 are written, 1 and 3 are damaged.
    EXPECT_TRUE(contains(fields.out, "3 pictures written, 0 without a picture, 2 damaged"))
        << fields.out;
    for (int p = 0; p < 5; ++p) {
        const auto file = dir_ / "fields" / ("picture_" + std::to_string(p) + ".bmp");
        EXPECT_EQ(std::filesystem::exists(file), p != 1 && p != 3) << p;
    }
    // The written pictures are each their own scene.
    const std::string written[] = {readText(dir_ / "fields" / "picture_0.bmp"),
                                   readText(dir_ / "fields" / "picture_2.bmp"),
                                   readText(dir_ / "fields" / "picture_4.bmp")};
    // All three pairs are compared, since a picture repeated under a later name would make two of
    // the files equal.
    EXPECT_NE(written[0], written[1]);
    EXPECT_NE(written[1], written[2]);
    EXPECT_NE(written[0], written[2]);
    const CliResult frames =
        runCli("export-all " + damaged + " --pair-fields -o " + (dir_ / "frames").string());
    EXPECT_EQ(frames.status, 1);
    // Here the counts overlap. 4 written and 3 damaged make 7 for 5 positions, because a frame
    // that lost one field is written and counted as damaged as well.
    EXPECT_TRUE(contains(frames.out, "4 pictures written, 0 without a picture, 3 damaged"))
        << frames.out;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "frames" / "picture_1.bmp"));
    EXPECT_EQ(readText(dir_ / "frames" / "picture_3.bmp"), written[1]);
}

// With a camera mask, export-all writes the admitted positions only, each under its own
// name: neither the next admitted picture nor the one written before goes out under the name
// of a filtered position, however long the run of filtered pictures.
TEST_F(Cli, ExportAllWithACameraMaskWritesEachPictureUnderItsOwnPosition) {
    const std::string path = writeCameraTrack(dir_);
    const std::filesystem::path all = dir_ / "masked";
    const CliResult run = runCli("export-all " + path + " --camera-mask 1 -o " + all.string());
    // Pictures left out by the mask are no finding, so the status stays 0 with 24 of the 27
    // skipped.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "3 pictures written, 0 without a picture, 0 damaged")) << run.out;
    for (uint32_t p = 0; p < kCameraTrackPictures; ++p) {
        const auto file = all / ("picture_" + std::to_string(p) + ".bmp");
        ASSERT_EQ(std::filesystem::exists(file), cameraZeroRecorded(p)) << p;
        if (cameraZeroRecorded(p)) {
            // The same position exported alone and without a mask serves as the reference for what
            // belongs under this name.
            const auto alone = dir_ / ("alone_" + std::to_string(p) + ".bmp");
            ASSERT_EQ(runCli("export " + path + " --position " + std::to_string(p) + " -o " +
                             alone.string())
                          .status,
                      0);
            EXPECT_EQ(readText(file), readText(alone)) << p;
        }
    }
    // export of an excluded position writes the next admitted picture, as the viewer shows
    // it, and says which; past 20 excluded pictures nothing is written.
    const auto skipped = dir_ / "skipped.bmp";
    const CliResult one =
        runCli("export " + path + " --camera-mask 1 --position 1 -o " + skipped.string());
    EXPECT_EQ(one.status, 0);
    EXPECT_TRUE(contains(one.err, "the picture at position 2 was written")) << one.err;
    EXPECT_EQ(readText(skipped), readText(all / "picture_2.bmp"));
    // From position 3 the next admitted picture is 26, behind 23 excluded ones. The target still
    // holds picture 2 from the export before and must keep it.
    const CliResult none =
        runCli("export " + path + " --camera-mask 1 --position 3 -o " + skipped.string());
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(contains(none.err, "the camera mask excludes it")) << none.err;
    EXPECT_EQ(readText(skipped), readText(all / "picture_2.bmp"));
}

TEST_F(Cli, TracksThatAreNoFilesAreRefusedAtOnce) {
    const std::string fifo = (dir_ / "track_fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO for reading waits for a writer, and none comes here. A command that waited
    // would run into the time limit and return a status other than 2.
    for (const std::string& path : {fifo, dir_.string(), (dir_ / "missing").string()}) {
        const CliResult run = runCli("info " + path);
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_TRUE(contains(run.err, "The selected track cannot be opened!")) << run.err;
    }
}

TEST_F(Cli, MkTrackWritesTracksTheToolsRead) {
    const std::string damaged = (dir_ / "damaged.trk").string();
    ASSERT_EQ(
        runShell(std::string(VIDORIA_MKTRACK) + " " + damaged + " --preset damaged --pictures 5")
            .status,
        0);
    // Every field of the five frames is recorded (one free slot keeps the newest one).
    const CliResult verify = runCli("verify " + damaged + " --json");
    EXPECT_EQ(verify.status, 1);
    // The tool's --pictures counts frames, the JSON counts fields: 5 frames give 10 pictures, of
    // which 6 + 3 + 1 are accounted for.
    EXPECT_TRUE(contains(verify.out, "{\"pictures\":10,\"intact\":6,\"modified\":3,"
                                     "\"unreadable\":1,\"beyondFile\":0}"))
        << verify.out;

    const std::string demo = (dir_ / "demo.trk").string();
    ASSERT_EQ(runShell(std::string(VIDORIA_MKTRACK) + " " + demo + " --pictures 3").status, 0);
    const CliResult info = runCli("info " + demo + " --json");
    // Three frames fill all six slots, so the ring is wrapped, and the write index 3 makes slot 3
    // the oldest. The times run from 08:00:00 to 08:00:02, one second from frame to frame.
    EXPECT_TRUE(contains(info.out, "\"slotCount\":6,\"slotsInFile\":6,\"writeIndex\":3,"
                                   "\"wrapped\":true,\"pictures\":6,\"first\":\"15.07.2005 "
                                   "08:00:00\",\"last\":\"15.07.2005 08:00:02\"}"))
        << info.out;
    EXPECT_EQ(runCli("verify " + demo).status, 0);
    EXPECT_EQ(runShell(std::string(VIDORIA_MKTRACK) + " " + demo + " --pictures 0").status, 2);
}

} // namespace
