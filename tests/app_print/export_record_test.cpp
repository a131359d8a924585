// The viewer's export record, replayed by vidoria-cli export --steps to the same bytes.
#include "app/export_record_writer.h"
#include "app/picture_export.h"
#include "evidence/export_record.h"
#include "qt_test_support.h"
#include "track/local_track_access.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>

namespace {

// Reads the file in binary mode, so that two exports can be compared byte for byte. A file that
// cannot be opened gives an empty string, which the JSON parser refuses with an exception.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using ViewerExportRecord = ViewerTest;

TEST_F(ViewerExportRecord, AProcessedZoomedExportIsReplayedByTheCommandLine) {
    const std::string track = writeTrack(3);
    openAndShowFirst(track);
    // The expected history follows from this order. Apply commits the contrast and the filter as
    // two entries, tone before filter. Grey and the black box add one entry each. The brightness
    // set after Apply is the fifth entry, with committed false.
    ASSERT_TRUE(player.setProcessing(true));
    player.setTone(ToneParameter::Contrast, 400);
    player.setFilterKind(FilterStage::Highpass1);
    player.setFilterStrength(600);
    player.request(PanelButton::Apply);
    player.request(PanelButton::Grey);
    player.blackbox({10, 10, 30, 25});
    player.zoomAt(true, 100, 20);
    player.setTone(ToneParameter::Brightness, 600); // shown, not yet applied
    waitIdle();

    const std::string out = folder.file("viewer.bmp");
    ASSERT_TRUE(exportPictureTo(player, out));
    EXPECT_TRUE(messages.shown.empty());
    const nlohmann::json record = nlohmann::json::parse(readBytes(out + ".json"));
    EXPECT_EQ(record["program"]["name"], "vidoria");
    ASSERT_EQ(record["history"].size(), 5u) << record["history"].dump();
    EXPECT_EQ(record["history"][0]["step"], "tone");
    EXPECT_EQ(record["history"][1]["step"], "filter");
    EXPECT_EQ(record["history"][2]["step"], "grey");
    EXPECT_EQ(record["history"][3]["step"], "blackbox");
    EXPECT_EQ(record["history"][4]["committed"], false);
    // The test track's pictures are 64 pixels wide, so a smaller width shows that the record holds
    // the zoomed region.
    EXPECT_LT(record["region"]["width"].get<int>(), 64);

    const std::string again = folder.file("cli.bmp");
    const std::string command = std::string(VIDORIA_CLI) + " export " + track + " --steps " + out +
                                ".json -o " + again + " > /dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status. Its exit code can be read only once WIFEXITED has shown
    // that the shell ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(again), readBytes(out));
    player.setProcessing(false);
}

// A track opened between taking the picture and writing its record has its own hash: the
// record is not written under it.
TEST_F(ViewerExportRecord, NoRecordUnderTheHashOfATrackOpenedSince) {
    const std::string first = writeTrack(3);
    openAndShowFirst(first);
    // Filled inside the callback, while the reader is at hand, and used again after other tracks
    // have been opened.
    ShownForRecord shown;
    ASSERT_TRUE(player.exportSource([&](const ExportPicture& picture) {
        shown.trackPath = picture.reader->path();
        shown.evidence = shownPictureEvidence(*picture.reader);
        shown.history.region = {0, 0, 8, 8};
    }));
    const std::string out = folder.file("taken.bmp");
    {
        // The block closes the stream, so the bytes are in the file before a record is written
        // beside it.
        std::ofstream file(out, std::ios::binary);
        file << "picture";
    }
    openAndShowFirst(writeTrack(4));
    // The hash is computed while the test goes on. Without this wait a refusal could come from an
    // unfinished hash instead of a different one.
    while (player.trackHash().state == TrackHashJob::State::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(writeViewerExportRecord(nullptr, player, out, PictureFormat::Bitmap, shown));
    EXPECT_FALSE(std::filesystem::exists(out + ".json"));

    // With the first track open again the same arguments succeed, so the refusal above depended on
    // the open track alone.
    openAndShowFirst(first);
    while (player.trackHash().state == TrackHashJob::State::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(writeViewerExportRecord(nullptr, player, out, PictureFormat::Bitmap, shown));
    const nlohmann::json record = nlohmann::json::parse(readBytes(out + ".json"));
    EXPECT_EQ(record["track"]["path"], first);
}

} // namespace
