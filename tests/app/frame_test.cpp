/*
 * Runs the main frame with its real panel against an in-memory settings store and checks size,
 * saved edges, initial path, docking and title. A test fills the store if it needs a saved
 * placement, builds a LoadedFrame, calls loadFrame and, where geometry or painting matters, shows
 * the window and waits until it is exposed. The store outlives the frame in each test, which lets
 * the saved values be read after the frame is gone.
 */
#include "app/main_frame.h"
#include "app/video_view.h"
#include "engine/player_command.h"
#include "qt_print.h"
#include "testkit/demo_tracks.h"
#include "testkit/memory_settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>

using platform::Setting;

namespace {

// A frame with its panel in a window of its own; the open dialog a frame without a track
// brings up is answered with cancel.
struct LoadedFrame {
    // The chooser is replaced before a test can call loadFrame; a real dialog would wait for a
    // user. loadFrame itself is left to the test, which may also skip it.
    explicit LoadedFrame(platform::SettingsStore& settings)
        : frame(std::make_unique<CMainFrame>(settings, CControlPanel::Placement::OwnWindow)) {
        frame->panel().setTrackChooser(
            [](QWidget*, const std::string&) { return std::optional<std::string>(); });
    }

    std::unique_ptr<CMainFrame> frame;
};

void saveEdges(platform::SettingsStore& settings, int left, int top, int right, int bottom) {
    settings.writeInt(Setting::ViewXPos, left);
    settings.writeInt(Setting::ViewYPos, top);
    settings.writeInt(Setting::ViewCXPos, right);
    settings.writeInt(Setting::ViewCYPos, bottom);
}

} // namespace

TEST(Frame, FirstStartOpens696By576) {
    testkit::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    ASSERT_TRUE(loaded.frame->loadFrame());
    loaded.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.frame.get()));
    EXPECT_EQ(loaded.frame->size(), QSize(696, 576));
    EXPECT_EQ(loaded.frame->videoView().size(), QSize(696, 576)) << "the view fills the client";
}

TEST(Frame, ReopensWhereItWasClosedAndSavesRightAndBottomEdges) {
    testkit::MemorySettingsStore settings;
    saveEdges(settings, 40, 30, 440, 330);
    {
        // The inner scope destroys the frame before the settings are read. The saved edges 40, 30,
        // 440, 330 reopen as 400 x 300.
        LoadedFrame loaded(settings);
        ASSERT_TRUE(loaded.frame->loadFrame());
        loaded.frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.frame.get()));
        EXPECT_EQ(loaded.frame->geometry(), QRect(40, 30, 400, 300));
        loaded.frame->setGeometry(60, 70, 500, 320);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(settings.readInt(Setting::ViewXPos, 0), 60);
    EXPECT_EQ(settings.readInt(Setting::ViewYPos, 0), 70);
    // Edges, not sizes: 60 + 500 = 560 and 70 + 320 = 390.
    EXPECT_EQ(settings.readInt(Setting::ViewCXPos, 0), 560);
    EXPECT_EQ(settings.readInt(Setting::ViewCYPos, 0), 390);
}

TEST(Frame, ASavedRectangleWithRightEqualToLeftCountsAsNone) {
    testkit::MemorySettingsStore settings;
    // Left and right are both 40, so the width is zero and the default size applies.
    saveEdges(settings, 40, 30, 40, 330);
    LoadedFrame loaded(settings);
    ASSERT_TRUE(loaded.frame->loadFrame());
    EXPECT_EQ(loaded.frame->size(), QSize(696, 576));
}

TEST(Frame, HandsThePanelTheCommandLineWithoutQuotes) {
    QTemporaryDir folder;
    const std::string path =
        QDir(folder.path()).filePath(QStringLiteral("my tracks/a.trk")).toStdString();
    // The folder must exist before the track is written into it. The blank in its name is what
    // makes the quotes on the command line matter.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("my tracks")));
    testkit::DemoTrackSpec spec;
    spec.pictures = 2;
    ASSERT_TRUE(testkit::writeDemoTrackFile(spec, path));
    testkit::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    loaded.frame->setCommandLine("\"" + path + "\"");
    ASSERT_TRUE(loaded.frame->loadFrame());
    EXPECT_EQ(loaded.frame->panel().initialPath(), path);
}

TEST(Frame, AFrameThatWasNotLoadedSavesNothing) {
    testkit::MemorySettingsStore settings;
    { LoadedFrame loaded(settings); }
    // The fallback of -1 comes back only if the setting was never written, so it proves that
    // destroying the frame saved nothing.
    EXPECT_EQ(settings.readInt(Setting::ViewCXPos, -1), -1);
}

TEST(Frame, AResizeAsksTheEngineToRepaintAndThePanelToRedock) {
    testkit::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    ASSERT_TRUE(loaded.frame->loadFrame());
    loaded.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.frame.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loaded.frame->panel()));
    // The spy and the paint count are both taken before the resize, so only what the resize causes
    // can satisfy the waits below.
    QSignalSpy resized(&loaded.frame->videoView(), &CVideoView::clientResized);
    const int painted = loaded.frame->videoView().paintCount();
    loaded.frame->resize(700, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resized.count() > 0; }, 5000));
    // The engine repaints the idle screen into the new size.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loaded.frame->videoView().paintCount() > painted; }, 5000));
    const QRect frame = loaded.frame->frameGeometry();
    // The panel is centred below the outer frame, borders included. With a frame 700 wide and a
    // panel of 624 it starts (700 - 624) / 2 = 38 pixels in from the left.
    EXPECT_EQ(loaded.frame->panel().pos(),
              QPoint(frame.left() + (frame.width() - 624) / 2, frame.top() + frame.height()))
        << "docked again below the frame";
}

// Runs once per language (see CMakeLists.txt); the language comes from LC_ALL.
TEST(FrameTitle, FollowsTheSystemLanguage) {
    const char* locale = std::getenv("LC_ALL");
    // Only the first two letters count: "de_DE.UTF-8" gives "de". An unset variable gives an empty
    // string, because a std::string must not be built from null, and then the last title is
    // expected.
    const std::string language = locale != nullptr ? std::string(locale).substr(0, 2) : "";
    const QString expected = language == "de"   ? QStringLiteral("Streifenblick")
                             : language == "fr" ? QStringLiteral("Rondescope")
                                                : QStringLiteral("Patrolscope");
    testkit::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    // Before loading, the title is the same in every language; loadFrame replaces it with the
    // translated one.
    EXPECT_EQ(loaded.frame->windowTitle(), QStringLiteral("PVidoria"));
    ASSERT_TRUE(loaded.frame->loadFrame());
    EXPECT_EQ(loaded.frame->windowTitle(), expected);
}
