// The viewer's export of a range as video: the dialog's choice, a run cancelled at once and
// the message at the end.
#include "app/video_export.h"
#include "testkit/demo_tracks.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

TEST(VideoExportRun, TheMessageAtTheEndCountsUnreadableAndDamagedPictures) {
    QWidget owner;
    video::RangeExportResult result;
    result.status = video::RangeExportResult::Status::Written;
    result.frames.resize(5);
    result.unreadable = {{1, "the picture's stream was rejected"}};
    result.damaged = 2;
    QString message;
    // The message box is modal: read and close it as soon as it is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    poll.start(10);
    auto* run = new VideoExportRun(&owner, Language::English, "grid.mkv",
                                   [&](VideoExportRun&) { return result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 10000));
    EXPECT_TRUE(message.contains(QStringLiteral("5 pictures were exported")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1 pictures could not be read")));
    EXPECT_TRUE(message.contains(
        QStringLiteral("2 pictures are damaged: each shows its first field alone")));
    (void)run; // deletes itself once it has reported
}

} // namespace
