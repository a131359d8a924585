// Video export end to end: tracks written by testkit, exported by vidoria-cli export-video
// (or the library, where a test must stop it), read back by Debian's ffmpeg and ffprobe as a
// second opinion, and compared with what vidoria-cli export writes for each position.
#include "cli/damaged_track.h"
#include "testkit/demo_tracks.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/track_writer.h"
#include "video/range_export.h"
#include "video/video_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// Exercises the export mainly through shell commands and judges it by the files they leave. Tests
// write a track into the fixture's folder, run the command line on it, then read the JSON record
// beside the video and what ffprobe or ffmpeg reports. In the tests the exit status tells a
// complete export (0) from one with findings (1) and from refused arguments (2). For pixel checks,
// the record supplies frame size and positions, ffmpeg the raw frames, and a still export per
// position the picture to compare. The folder is the state the steps share, so a video must be
// exported before its record is read.
struct ShellRun {
    // Stays -1 unless the command exits by itself, so a command killed by a signal cannot pass for
    // a status that a test expects.
    int status = -1;
    std::string out;
};

// A file that cannot be opened reads as an empty string; readBmp then returns an empty picture,
// and parsing it as JSON throws.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command line under a time limit; standard error is dropped.
ShellRun shell(const std::string& command) {
    std::FILE* pipe = ::popen(("timeout 120 " + command + " 2>/dev/null").c_str(), "r");
    ShellRun run;
    char chunk[65536];
    size_t got = 0;
    // Reads to the end of the output before closing the pipe, so that the command is not cut off
    // while writing. Appending by length keeps zero bytes, which raw video frames contain.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        run.out.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    // For a pipeline the shell reports the status of its last program, so ffprobeTimes would see
    // that of sort.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ShellRun cli(const std::string& arguments) {
    // The arguments pass through the shell: quotes inside them group words, as the --start times
    // need, and paths are put in unquoted, so they must not contain spaces.
    return shell(std::string(VIDORIA_CLI) + " " + arguments);
}

// The pixels of a 24-bit BMP as top-down blue-green-red rows without padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::string rows;
};

Picture readBmp(const fs::path& path) {
    const std::string bytes = readFile(path);
    Picture picture;
    // 54 bytes are the 14-byte file header and the 40-byte info header. Anything shorter returns a
    // picture of size 0 by 0.
    if (bytes.size() < 54) {
        return picture;
    }
    uint32_t offset = 0;
    // The header fields are little-endian and not aligned, hence the copies: pixel offset at byte
    // 10, width at 18, height at 22. The copies take the host's byte order as it is.
    std::memcpy(&offset, bytes.data() + 10, 4);
    std::memcpy(&picture.width, bytes.data() + 18, 4);
    std::memcpy(&picture.height, bytes.data() + 22, 4);
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and
    // (15 + 3) & ~3 = 16 bytes per row.
    const size_t rowBytes = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
    // The file stores the bottom row first, so walking from the last row back to the first yields
    // top-down order. This expects a positive height; a negative one would add no rows.
    for (int y = picture.height - 1; y >= 0; --y) {
        picture.rows.append(bytes, offset + static_cast<size_t>(y) * rowBytes,
                            static_cast<size_t>(picture.width) * 3);
    }
    return picture;
}

// A picture centred on black in a frame of the video's size.
std::string centred(const Picture& picture, int width, int height) {
    // Zero bytes are black in blue-green-red. The picture must not be larger than the frame, or
    // the offsets below turn negative. For 48 by 20 in 64 by 32, left is 8 and top is 6, so the
    // first row starts at byte (6 * 64 + 8) * 3 = 1176.
    std::string frame(static_cast<size_t>(width) * height * 3, '\0');
    const int left = (width - picture.width) / 2;
    const int top = (height - picture.height) / 2;
    for (int y = 0; y < picture.height; ++y) {
        frame.replace((static_cast<size_t>(top + y) * width + left) * 3,
                      static_cast<size_t>(picture.width) * 3, picture.rows,
                      static_cast<size_t>(y) * picture.width * 3,
                      static_cast<size_t>(picture.width) * 3);
    }
    return frame;
}

std::vector<double> ffprobeTimes(const fs::path& video, const char* stream) {
    // Packets are listed in stored order, which can differ from display order where a codec
    // reorders pictures; the numeric sort makes the times comparable with an ascending list.
    const ShellRun run =
        shell("ffprobe -v error -select_streams " + std::string(stream) +
              " -show_entries packet=pts_time -of csv=p=0 " + video.string() + " | sort -g");
    std::vector<double> times;
    size_t start = 0;
    while (start < run.out.size()) {
        const size_t end = run.out.find('\n', start);
        // On a last line without a newline, end is npos and the length is huge; substr cuts it at
        // the end of the text. A time that is not a number makes stod throw, which fails the test.
        times.push_back(std::stod(run.out.substr(start, end - start)));
        start = end == std::string::npos ? run.out.size() : end + 1;
    }
    return times;
}

// Only the folder's track is left: no video, no record, no temporary file.
void expectOnly(const fs::path& dir, const std::string& track) {
    // Compares whole path strings, so the expected file must be named through the same folder
    // path, as the fixture's path() does.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().string(), track) << "left behind";
    }
}

// Gives each test an empty folder of its own. The process number keeps test processes running side
// by side apart; within one process the name is reused, which works because the folder is removed
// after each test.
class VideoExport : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vidoria_video_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // JPEG pictures under early headers at the given seconds; -1 stands for a SNAKE picture,
    // which shows nothing, and -2 for an INFO picture without a time of its own.
    std::string jpegTrack(const std::vector<int>& seconds) {
        // One slot more than there are pictures, with the write index at their count, leaves the
        // track unwrapped with an empty slot at the end.
        testkit::TrackBuilder track({.slotSizeKiB = 16,
                                     .slotCount = static_cast<uint32_t>(seconds.size() + 1),
                                     .writeIndex = static_cast<uint32_t>(seconds.size())});
        for (size_t p = 0; p < seconds.size(); ++p) {
            // Two sizes, so that the smaller pictures are centred.
            const int width = p % 2 == 0 ? 64 : 48;
            const int height = p % 2 == 0 ? 32 : 20;
            const Bytes jpeg =
                testkit::encodeJpeg(testkit::colourBarsRgb(width, height), width, height, 90);
            testkit::EarlyHeaderSpec spec;
            spec.minute = 0;
            // Splits the seconds into minute and second, so 70 is recorded as 05:01:10 on top of
            // the header's default hour. Values have to stay below 3600, since nothing carries
            // into the hour.
            spec.second = seconds[p] < 0 ? 0 : seconds[p] % 60;
            spec.minute = seconds[p] < 0 ? 0 : seconds[p] / 60;
            // -2 has to be tested before the general negative case, which would otherwise turn it
            // into a SNAKE picture. The JPEG data follows whichever header is chosen.
            const Bytes header = seconds[p] == -2 ? testkit::infoHeader({})
                                 : seconds[p] < 0 ? testkit::snakeHeader(1, 2)
                                                  : testkit::earlyHeader(spec);
            track.setRecord(static_cast<uint32_t>(p),
                            testkit::pictureRecord(header, jpeg, track.slotSize()));
        }
        // The name is fixed: a second call in the same test replaces the first track.
        const std::string file = path("jpeg.trk");
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(testkit::writeFile(file, track.bytes()));
        return file;
    }

    nlohmann::json record(const std::string& video) const {
        return nlohmann::json::parse(readFile(video + ".json"));
    }

    // Every frame of the .mkv equals what export writes for the frame's position, centred.
    void expectFramesMatchExports(const std::string& track, const std::string& video,
                                  const std::string& viewOptions) {
        // The view options must match those the video was exported with, or the still exports show
        // other pictures than the frames.
        const nlohmann::json r = record(video);
        const int width = r["output"]["width"];
        const int height = r["output"]["height"];
        // Passthrough keeps ffmpeg from repeating or dropping frames to even out the gaps in the
        // recording times, so raw frames and record entries match one to one. The bgr24 format has
        // the byte order that readBmp returns.
        const ShellRun raw = shell("ffmpeg -v error -i " + video +
                                   " -map 0:v -vsync passthrough -f rawvideo -pix_fmt bgr24 -");
        const size_t frameBytes = static_cast<size_t>(width) * height * 3;
        // Checks the frame count as well as the size: at 64 by 32 a frame takes 6144 bytes, so a
        // missing or extra frame shows here, before the comparison by offset.
        ASSERT_EQ(raw.out.size(), frameBytes * r["frames"].size());
        for (size_t i = 0; i < r["frames"].size(); ++i) {
            // The position comes from the record and not from the loop index, as the two drift
            // apart once a picture is left out.
            const int position = r["frames"][i]["position"];
            const std::string bmp = path("p" + std::to_string(position) + ".bmp");
            ASSERT_EQ(cli("export " + track + " --position " + std::to_string(position) + " " +
                          viewOptions + " -o " + bmp)
                          .status,
                      0);
            const Picture picture = readBmp(bmp);
            // Compared as a truth value, so that a mismatch prints the frame and position and not
            // megabytes of pixels.
            EXPECT_TRUE(
                raw.out.compare(i * frameBytes, frameBytes, centred(picture, width, height)) == 0)
                << "frame " << i << " (position " << position << ")";
        }
    }

    fs::path dir_;
};

TEST_F(VideoExport, LosslessFramesAreThePixelsOfThePictureExports) {
    // Field pairs of two cameras, joined into frames.
    const std::string fields = path("pal.trk");
    ASSERT_TRUE(testkit::writeDemoTrackFile(
        {.preset = testkit::DemoPreset::Pal, .pictures = 3, .cameras = 2}, fields));
    const std::string paired = path("pal.mkv");
    ASSERT_EQ(cli("export-video " + fields + " --pair-fields -o " + paired).status, 0);
    // Three frames are six field positions; the second field of each frame is counted as joined,
    // not as a frame.
    EXPECT_EQ(record(paired)["frames"].size(), 3u);
    EXPECT_EQ(record(paired)["leftOut"]["joinedFields"], 3);
    expectFramesMatchExports(fields, paired, "--pair-fields");

    // JPEG pictures of two sizes and a SNAKE picture, which is left out as a finding.
    const std::string jpeg = jpegTrack({0, 1, -1, 2});
    const std::string mixed = path("jpeg.mkv");
    EXPECT_EQ(cli("export-video " + jpeg + " -o " + mixed).status, 1);
    const nlohmann::json r = record(mixed);
    EXPECT_EQ(r["output"]["width"], 64);
    EXPECT_EQ(r["output"]["height"], 32);
    ASSERT_EQ(r["leftOut"]["unreadable"].size(), 1u);
    EXPECT_EQ(r["leftOut"]["unreadable"][0]["position"], 2);
    expectFramesMatchExports(jpeg, mixed, "");

    // FFV1 in an RGB format keeps the pixels exactly, which the byte comparison above depends on;
    // a conversion to YUV would round them.
    const ShellRun probe =
        shell("ffprobe -v error -show_entries stream=codec_name,pix_fmt -of csv=p=0 " + mixed);
    EXPECT_NE(probe.out.find("ffv1,bgr0"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("subrip"), std::string::npos) << probe.out;
}

TEST_F(VideoExport, RejectedStreamsAreLeftOutNotShownAsThePictureBefore) {
    // The decoder keeps the picture before a rejected stream; that must not become a frame
    // under the rejected picture's time.
    const std::string track = path("damaged.trk");
    ASSERT_TRUE(testkit::writeDemoTrackFile(
        {.preset = testkit::DemoPreset::Damaged, .pictures = 12, .cameras = 2}, track));
    const std::string video = path("damaged.mkv");
    ASSERT_EQ(cli("export-video " + track + " -o " + video).status, 1);
    const nlohmann::json r = record(video);
    // The track may have other findings too, so one entry with this reason is enough.
    bool rejected = false;
    for (const nlohmann::json& left : r["leftOut"]["unreadable"]) {
        rejected = rejected || left["reason"] == "the picture's stream was rejected";
    }
    EXPECT_TRUE(rejected) << r["leftOut"].dump();
    expectFramesMatchExports(track, video, "");
}

TEST_F(VideoExport, AFrameShownAsItsFirstFieldAloneIsRecordedDamaged) {
    // Position 3's second field is rejected: the frame of positions 2 and 3 shows position 2
    // alone, as export --pair-fields writes it, and is a finding.
    const std::string track = clitest::writeDamagedTrack(dir_);
    const std::string video = path("fields.mkv");
    EXPECT_EQ(cli("export-video " + track + " --from 2 --to 4 --pair-fields -o " + video).status,
              1);
    // The finding is filed under the frame's position 2, not under the rejected field's 3.
    // Positions 2 to 4 give two frames: the pair 2 and 3, and the one starting at 4.
    const nlohmann::json r = record(video);
    EXPECT_EQ(r["damaged"], nlohmann::json::array({2})) << r.dump();
    EXPECT_EQ(r["frames"].size(), 2u) << r["frames"].dump();
}

TEST_F(VideoExport, WriterPadsOddH264SizesAndRefusesTimesThatDoNotIncrease) {
    // Three rows of 24 bytes, of which the 5-pixel picture uses 15; the rest is padding.
    const std::vector<uint8_t> pixels(8 * 3 * 3, 0x80);
    video::VideoPicture picture{pixels.data(), 5, 3, 8 * 3, 0, "one", "one"};
    video::VideoSettings settings;
    settings.format = video::VideoFormat::H264Mp4;
    settings.width = 5;
    settings.height = 3;
    const std::string odd = path("odd.mp4");
    video::VideoWriter writer;
    ASSERT_TRUE(writer.open(odd, settings)) << writer.error();
    ASSERT_TRUE(writer.write(picture));
    picture.timeMs = 40;
    ASSERT_TRUE(writer.write(picture));
    ASSERT_TRUE(writer.finish()) << writer.error();
    // 4:2:0 halves the colour planes both ways and so needs even sizes: 5 by 3 grows to 6 by 4.
    EXPECT_EQ(shell("ffprobe -v error -select_streams v -show_entries stream=width,height -of "
                    "csv=p=0 " +
                    odd)
                  .out,
              "6,4\n");

    // The same writer is opened again after finish, with the size settings unchanged.
    settings.format = video::VideoFormat::LosslessMatroska;
    ASSERT_TRUE(writer.open(path("times.mkv"), settings)) << writer.error();
    ASSERT_TRUE(writer.write(picture));
    EXPECT_FALSE(writer.write(picture)); // the same time again
    // The refused write already leaves no file under the output's name, and finish then reports
    // failure as well. The video completed before it stays.
    EXPECT_FALSE(fs::exists(path("times.mkv")));
    EXPECT_FALSE(writer.finish());
    expectOnly(dir_, odd);
}

TEST_F(VideoExport, FramesAreTimedByTheRecordingClock) {
    // A gap of 20 s, and two pictures not later than the one before them.
    const std::string track = jpegTrack({10, 30, 30, 25, 70});
    const std::string video = path("times.mkv");
    ASSERT_EQ(cli("export-video " + track + " -o " + video).status, 0);
    // Times count from the first picture, at 10 s. The second 30 is not later than 20 and moves to
    // 20.001; 25 would fall at 15 and moves to 20.002; 70 is later again and keeps its own 60.
    const std::vector<double> expected = {0, 20, 20.001, 20.002, 60};
    EXPECT_EQ(ffprobeTimes(video, "v"), expected);
    EXPECT_EQ(ffprobeTimes(video, "s"), expected);
    const nlohmann::json r = record(video);
    EXPECT_EQ(r["retimed"], nlohmann::json::array({2, 3}));
    EXPECT_EQ(r["frames"][4]["timeMs"], 60000);
    // The record keeps the original clock time beside the time in the video.
    EXPECT_EQ(r["frames"][4]["recorded"], "04.03.1999 05:01:10.000");
}

TEST_F(VideoExport, APictureWithoutATimeOfItsOwnFollowsThePictureBefore) {
    // The INFO picture would otherwise be timed by the clock of the export.
    const struct {
        std::vector<int> seconds;
        std::vector<double> times;
        // In the first case the untimed picture sits 1 ms after the one before it, and 30 keeps
        // its distance of 20 s from the start. In the second it opens the video at 0, the picture
        // at 10 s follows at 0.001 and the one at 30 s at 20.001. The untimed picture alone counts
        // as retimed.
        int retimed;
    } cases[] = {{{10, -2, 30}, {0, 0.001, 20}, 1}, {{-2, 10, 30}, {0, 0.001, 20.001}, 0}};
    for (const auto& c : cases) {
        const std::string video = path("untimed.mkv");
        ASSERT_EQ(cli("export-video " + jpegTrack(c.seconds) + " -o " + video).status, 0);
        EXPECT_EQ(ffprobeTimes(video, "v"), c.times) << c.retimed;
        EXPECT_EQ(record(video)["retimed"], nlohmann::json::array({c.retimed}));
    }
}

TEST_F(VideoExport, SubtitlesNameDateTimeAndCameraForAsLongAsThePictureShows) {
    const std::string track = jpegTrack({0, 2});
    const std::string mkv = path("subtitles.mkv");
    const std::string mp4 = path("subtitles.mp4");
    ASSERT_EQ(cli("export-video " + track + " -o " + mkv).status, 0);
    ASSERT_EQ(cli("export-video " + track + " -o " + mp4 + " --crf 30").status, 0);
    for (const std::string& video : {mkv, mp4}) {
        const ShellRun srt = shell("ffmpeg -v error -i " + video + " -map 0:s -f srt -");
        // The first subtitle ends when the second picture starts, 2 s later. For the last picture
        // only the text is checked, as no following picture sets its end.
        EXPECT_NE(srt.out.find("00:00:00,000 --> 00:00:02,000\n04.03.1999 05:00:00.000  camera "
                               "03:"),
                  std::string::npos)
            << video << ":\n"
            << srt.out;
        EXPECT_NE(srt.out.find("04.03.1999 05:00:02.000  camera 03:"), std::string::npos)
            << srt.out;
        // The default flag lets players show the subtitles without the viewer choosing them.
        const ShellRun disposition = shell("ffprobe -v error -select_streams s -show_entries "
                                           "stream_disposition=default -of csv=p=0 " +
                                           video);
        EXPECT_EQ(disposition.out, "1\n") << video;
    }
    const ShellRun streams = shell(
        "ffprobe -v error -show_entries stream=codec_name,pix_fmt,width,height -of csv=p=0 " + mp4);
    // H.264 in 4:2:0 with the odd-free size of the largest picture, mov_text beside it.
    EXPECT_EQ(streams.out, "h264,64,32,yuv420p\nmov_text,64,32\n");
    // Played while loading: the index comes before the pictures.
    const std::string bytes = readFile(mp4);
    // A file without the index fails too, because find then returns npos, which is less than
    // nothing.
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
}

TEST_F(VideoExport, CameraMaskLeavesOtherCamerasOut) {
    // Frames of two fields, the cameras taking turns: fields 0 and 1 of camera 1, 2 and 3 of
    // camera 2, and so on.
    const std::string track = path("cameras.trk");
    ASSERT_TRUE(testkit::writeDemoTrackFile(
        {.preset = testkit::DemoPreset::Pal, .pictures = 4, .cameras = 2}, track));
    const std::string video = path("camera1.mkv");
    ASSERT_EQ(cli("export-video " + track + " --pair-fields --camera-mask 1 -o " + video).status,
              0);
    const nlohmann::json r = record(video);
    // Mask 1 has the bit of camera 1 set. Of the positions 0 to 7, 0 and 4 become frames, 1 and 5
    // are joined to them, and 2, 3, 6 and 7 belong to camera 2, so the counts 2, 2 and 4 add up to
    // all eight.
    ASSERT_EQ(r["frames"].size(), 2u);
    EXPECT_EQ(r["frames"][0]["position"], 0);
    EXPECT_EQ(r["frames"][1]["position"], 4);
    EXPECT_EQ(r["frames"][1]["camera"].get<std::string>().substr(0, 3), "01:");
    EXPECT_EQ(r["leftOut"]["otherCamera"], 4);
    EXPECT_EQ(r["leftOut"]["joinedFields"], 2);
    EXPECT_EQ(ffprobeTimes(video, "v"), (std::vector<double>{0, 2}));
    expectFramesMatchExports(track, video, "--pair-fields --camera-mask 1");
}

TEST_F(VideoExport, UsageErrors) {
    const std::string track = jpegTrack({0, 1});
    const std::string mkv = " -o " + path("x.mkv");
    // One argument error per entry: an unsupported extension, H.264 options on a lossless file, a
    // quality above 51, reversed positions, a position past the last (1), position and time limits
    // mixed, an unreadable time, and reversed times.
    for (const std::string& arguments :
         {" -o " + path("x.avi"), mkv + " --crf 20", mkv + " --burn-in",
          " -o " + path("x.mp4") + " --crf 52", mkv + " --from 1 --to 0", mkv + " --to 2",
          mkv + " --from 0 --start \"1999-03-04 05:00:00\"", mkv + " --end yesterday",
          mkv + " --start \"1999-03-04 05:00:09\" --end \"1999-03-04 05:00:08\""}) {
        EXPECT_EQ(cli("export-video " + track + arguments).status, 2) << arguments;
    }
    // An output that cannot be written, and one that would replace the track.
    EXPECT_EQ(cli("export-video " + track + " -o " + path("missing/x.mkv")).status, 2);
    const std::string before = readFile(track);
    // The track takes a valid video extension first, so that the refusal cannot come from the file
    // name. Its bytes are compared afterwards to show that it was not touched.
    fs::rename(track, path("track.mkv"));
    EXPECT_EQ(cli("export-video " + path("track.mkv") + " -o " + path("track.mkv")).status, 2);
    EXPECT_EQ(readFile(path("track.mkv")), before);
    fs::rename(path("track.mkv"), track);
    expectOnly(dir_, track);
}

TEST_F(VideoExport, StartAndEndPickThePicturesBetween) {
    const std::string track = jpegTrack({0, 10, 20, 30});
    const std::string video = path("between.mkv");
    ASSERT_EQ(cli("export-video " + track +
                  " --start \"1999-03-04 05:00:05\" --end \"1999-03-04 "
                  "05:00:20\" -o " +
                  video)
                  .status,
              0);
    const nlohmann::json r = record(video);
    // The start falls between the pictures at 0 and 10 s, so position 1 is the first one taken.
    // The end equals the time of position 2, which shows that the end is inclusive.
    ASSERT_EQ(r["frames"].size(), 2u);
    EXPECT_EQ(r["frames"][0]["position"], 1);
    EXPECT_EQ(r["frames"][1]["position"], 2);
}

TEST_F(VideoExport, CancelledOrInterruptedExportLeavesNothing) {
    const std::string track = path("long.trk");
    ASSERT_TRUE(testkit::writeDemoTrackFile(
        {.preset = testkit::DemoPreset::Pal, .pictures = 60, .cameras = 1}, track));

    video::RangeExport job;
    job.view.path = track;
    // 60 frames of two fields occupy positions 0 to 119.
    job.spans = {{0, 119}};
    job.output = path("cancelled.mkv");
    job.program = "test";
    int64_t encoded = 0;
    job.progress = [&encoded](video::ExportStage stage, int64_t done, int64_t) {
        // Progress of other stages resets the count, so the export is cancelled only once five
        // pictures are encoded and output is under way.
        encoded = stage == video::ExportStage::Encoding ? done : 0;
    };
    job.cancelled = [&encoded] { return encoded >= 5; };
    EXPECT_EQ(video::exportRange(job).status, video::RangeExportResult::Status::Cancelled);
    expectOnly(dir_, track);

    // Ctrl+C while the command line writes.
    const std::string out = path("interrupted.mkv");
    const pid_t child = ::fork();
    // The child leaves through _exit if the program cannot be started; a normal exit path would
    // carry on with the test code and could remove the folder the parent still uses.
    if (child == 0) {
        ::execl(VIDORIA_CLI, VIDORIA_CLI, "export-video", track.c_str(), "-o", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits for the temporary file to appear, then interrupts.
    bool writing = false;
    // Polls for at least 15 s (3000 times 5 ms) before giving up.
    for (int i = 0; i < 3000 && !writing; ++i) {
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            writing = writing || entry.path().string().rfind(out + ".", 0) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Not a fatal check: the child still has to be interrupted and waited for when no file
    // appeared.
    EXPECT_TRUE(writing);
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by the signal and a failing exit status are both accepted; status 0 would mean the
    // export had run to its end. The folder is checked after the wait, when the child can no
    // longer create or remove files.
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) != 0);
    expectOnly(dir_, track);
}

} // namespace
