// The viewer's export of a range as video: the dialog's choice and a run cancelled at once.
#include "app/video_export.h"
#include "testkit/demo_tracks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const SearchRange kRange = *SearchRange::between(CalendarTime{2005, 7, 15, 12, 0, 0},
                                                 CalendarTime{2005, 7, 15, 14, 30, 0});

TEST(VideoExportDialog, ChoosesAMomentInsideTheTrackAndTheFormatByItsName) {
    // A current picture before the track's period starts at its first picture.
    VideoExportDialog dialog(kRange, kRange.minimum() - 3600, 0x00FFFFFF, "/tmp/x/track.mkv",
                             nullptr, Language::English);
    VideoExportChoice choice = dialog.choice();
    EXPECT_EQ(choice.from, kRange.minimum());
    EXPECT_EQ(choice.to, kRange.maximum());
    EXPECT_EQ(choice.format, video::VideoFormat::LosslessMatroska);
    EXPECT_EQ(choice.path, "/tmp/x/track.mkv");

    // A "to" before "from" becomes "from"; a time past the end becomes the end.
    auto times = dialog.findChildren<QTimeEdit*>();
    ASSERT_EQ(times.size(), 2);
    times[0]->setTime(QTime(13, 0, 0));
    times[1]->setTime(QTime(12, 30, 0));
    choice = dialog.choice();
    EXPECT_EQ(choice.to, choice.from);
    EXPECT_EQ(localTimeOfMoment(choice.from).hour, 13);
    times[1]->setTime(QTime(23, 0, 0));
    EXPECT_EQ(dialog.choice().to, kRange.maximum());

    // H.264 renames the file and offers the burnt-in line.
    auto* format = dialog.findChild<QComboBox*>();
    format->setCurrentIndex(1);
    choice = dialog.choice();
    EXPECT_EQ(choice.format, video::VideoFormat::H264Mp4);
    EXPECT_EQ(choice.path, "/tmp/x/track.mp4");
}

TEST(VideoExportDialog, ListsTheCamerasOfTheFilter) {
    EXPECT_EQ(VideoExportDialog::cameraList(0x15, Language::English), "1, 3, 5");
    EXPECT_EQ(VideoExportDialog::cameraList(0x00FFFFFF, Language::English), "all");
    EXPECT_EQ(VideoExportDialog::cameraList(0x00FFFFFF, Language::German), "alle");
    EXPECT_EQ(VideoExportDialog::cameraList(0x00FFFFFF, Language::French), "toutes");
}

TEST(VideoExportRun, ClosingTheViewerMidwayCancelsAndLeavesNothing) {
    const fs::path dir =
        fs::temp_directory_path() / ("vidoria_app_video_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string track = (dir / "t.trk").string();
    ASSERT_TRUE(testkit::writeDemoTrackFile(
        {.preset = testkit::DemoPreset::Pal, .pictures = 40, .cameras = 2}, track));
    {
        QWidget owner;
        VideoExportChoice choice;
        choice.path = (dir / "t.mkv").string();
        VideoExportSource source;
        source.view.path = track;
        auto* run = new VideoExportRun(&owner, source, choice, Language::English);
        EXPECT_TRUE(run->running());
        QCoreApplication::processEvents();
        // The owner goes first: the run is cancelled and joined with it.
    }
    QCoreApplication::processEvents();
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"t.trk"});
    fs::remove_all(dir);
}

} // namespace
