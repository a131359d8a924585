/*
 * Runs the frame with the real engine on small demo tracks and checks the picture on screen,
 * ignored zoom clicks, the report of a missing track and a quick close during playback. DemoTrack
 * writes the file and ViewerWindow opens it through the frame's command line. The engine works
 * alongside the event loop, so the tests poll with qWaitFor, which keeps events flowing, until its
 * status or the last picture shows the expected state.
 */
#include "app/engine_only_panel.h"
#include "app/main_frame.h"
#include "app/video_view.h"
#include "app/viewer_app.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/stretch.h"
#include "testkit/demo_tracks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

using platform::Setting;

namespace {

// An upper limit for each wait, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kPatienceMs = 20000;

// A demo track of field codec frames in a temporary folder.
class DemoTrack {
public:
    // The temporary folder is deleted with this object, so a DemoTrack must be declared before the
    // window that plays it and thus outlive it.
    explicit DemoTrack(int pictures) {
        path_ = QDir(folder_.path()).filePath("demo.trk").toStdString();
        testkit::DemoTrackSpec spec;
        spec.pictures = pictures;
        // EXPECT instead of ASSERT, because ASSERT returns from the function and does not compile
        // in a constructor.
        EXPECT_TRUE(testkit::writeDemoTrackFile(spec, path_));
    }
    const std::string& path() const { return path_; }

private:
    QTemporaryDir folder_;
    std::string path_;
};

// Idle means that no continuing command is running and that nothing waits in the queue; one alone
// would not do.
bool engineIdle(CPlayer& player) {
    const PlayerStatus status = player.status();
    return status.continuing == PlayerCode::Nothing && status.queued == 0;
}

// A frame whose panel runs the real engine on the track.
struct ViewerWindow {
    explicit ViewerWindow(const std::string& track) {
        auto owned = std::make_unique<EngineOnlyPanel>();
        // The raw pointer is taken before ownership moves to the frame, and is valid only as long
        // as the frame lives.
        panel = owned.get();
        frame = std::make_unique<CMainFrame>(settings, std::move(owned));
        frame->setCommandLine(track);
        EXPECT_TRUE(frame->loadFrame());
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // Waits until the engine has shown a picture, finished its work and the view has painted.
    bool waitForPicture() {
        return QTest::qWaitFor(
            [&] {
                // All three are needed: a picture has been shown, no later work can replace it,
                // and the view has painted at least once.
                return panel->lastPictureInfo().has_value() && engineIdle(panel->player()) &&
                       frame->videoView().paintCount() > 0;
            },
            kPatienceMs);
    }

    // Declared before the frame and therefore destroyed after it, as the frame is given this store
    // to work with.
    platform::MemorySettingsStore settings;
    EngineOnlyPanel* panel = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST(RealPicture, TheEnginesFirstPictureReachesTheWindowPixelForPixel) {
    const DemoTrack track(2);
    ViewerWindow window(track.path());
    ASSERT_TRUE(window.waitForPicture());
    CVideoView& view = window.frame->videoView();

    platform::Rect client;
    ASSERT_TRUE(view.clientRect(client));
    const double ratio = view.pixelRatio();
    // Only a run with a set scale factor knows which ratio to expect.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    EXPECT_EQ(client.width(), qRound(view.width() * ratio)) << "stretched into device pixels";

    // What the window must show: the decoded picture stretched over the client area.
    std::vector<uint8_t> expected(static_cast<size_t>(client.width()) * client.height() * 3);
    // An ASSERT inside the lambda leaves only the lambda; the outer one checks that exportSource
    // succeeded.
    ASSERT_TRUE(window.panel->player().exportSource([&](const ExportPicture& picture) {
        // Three bytes per pixel and no padding between rows, so row y starts at y * width * 3.
        const platform::PixelTarget target{expected.data(), client.width(), client.height(),
                                           static_cast<size_t>(client.width()) * 3};
        ASSERT_TRUE(platform::stretchDib(target, {0, 0, client.width(), client.height()},
                                         {picture.source.left, picture.source.top,
                                          picture.source.width(), picture.source.height()},
                                         picture.header, picture.pixels, picture.byteCount));
    }));

    // The grab is converted to the same three-byte order as the expected buffer, so that rows can
    // be compared as raw bytes.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_BGR888);
    ASSERT_EQ(shown.size(), QSize(client.width(), client.height()));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const uint8_t* row = shown.constScanLine(y);
        const uint8_t* want = expected.data() + static_cast<size_t>(y) * client.width() * 3;
        // Compares row by row, since QImage pads its lines to four bytes: a width of 5 uses 15
        // bytes of a 16-byte line. Each differing row adds one.
        differing += std::memcmp(row, want, static_cast<size_t>(client.width()) * 3) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows that differ";
}

TEST(RealPicture, AZoomClickOutsideProcessingDoesNothing) {
    const DemoTrack track(2);
    ViewerWindow window(track.path());
    ASSERT_TRUE(window.waitForPicture());
    QTest::mouseClick(&window.frame->videoView(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(&window.frame->videoView(), Qt::RightButton, {}, QPoint(100, 100));
    const PlayerStatus status = window.panel->player().status();
    // The clicks were delivered synchronously, so a zoom command would already have been queued or
    // carried out by now.
    EXPECT_EQ(status.queued, 0);
    EXPECT_EQ(status.zoomLevel, 0);
}

TEST(RealPicture, ATrackThatCannotBeOpenedIsReportedOutsideTheEngineLock) {
    std::vector<QString> shown;
    CPlayer* engine = nullptr;
    bool lockFreeWhileShown = true;
    platform::qt::QueuedMessageBoxes boxes([&](const platform::qt::QueuedMessage& message) {
        // The reader raised the message inside openTrack, under the engine lock; the box opens
        // only once another thread can take that lock (between the worker's steps).
        if (engine != nullptr) {
            // A call that takes the engine lock returns while the box is up.
            auto locked = std::async(std::launch::async, [&] { return engine->pictureCount(); });
            // The lock is tried from another thread, and five seconds without an answer count as
            // held. The &= keeps an earlier failure even if a later message passes.
            lockFreeWhileShown &=
                locked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        }
        shown.push_back(message.text);
    });
    auto owned = std::make_unique<EngineOnlyPanel>();
    EngineOnlyPanel& panel = *owned;
    // Set before loadFrame, so that the handler can probe the lock for the message this raises.
    engine = &panel.player();
    platform::MemorySettingsStore settings;
    CMainFrame frame(settings, std::move(owned));
    frame.setCommandLine("/nonexistent/folder/track.trk");
    ASSERT_TRUE(frame.loadFrame());
    EXPECT_TRUE(shown.empty()) << "no box inside the engine call";
    // The box appears only once the event loop runs, which this wait provides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, kPatienceMs));
    EXPECT_TRUE(lockFreeWhileShown);
    EXPECT_TRUE(panel.initialTrackPath().empty()) << "the viewer runs without a track";
}

TEST(ViewerApp, ClosingWhilePlayingEndsQuicklyWithThePlacementSaved) {
    const DemoTrack track(24);
    auto viewer = std::make_unique<CViewerApp>(track.path());
    ASSERT_TRUE(viewer->initInstance());
    CMainFrame& frame = *viewer->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Casting to a reference throws if the application was built with another panel, so the test
    // cannot go on with a wrong one.
    auto& panel = dynamic_cast<EngineOnlyPanel&>(frame.panel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.lastPictureInfo().has_value(); }, kPatienceMs));
    // The longest delay keeps it playing for the whole test, and a close that waited for the
    // next picture would take most of it.
    panel.player().setDelay(CPlayer::kMaxDelay);

    QTest::keyClick(&frame.videoView(), Qt::Key_Space);
    // Space has to have started forward playback, otherwise the close below would not meet a
    // playing engine.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel.player().status().continuing == PlayerCode::PlayForward; },
        kPatienceMs));
    frame.setGeometry(50, 60, 400, 300);
    QCoreApplication::processEvents();

    // The measured time includes both the close and the destruction of the whole application.
    const auto start = std::chrono::steady_clock::now();
    frame.close();
    viewer.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(CPlayer::kMaxDelay))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";

    // A new store object reads what the application left in the persistent settings. The edges are
    // 50 + 400 = 450 and 60 + 300 = 360.
    platform::qt::QtSettingsStore settings;
    EXPECT_EQ(settings.readInt(Setting::ViewXPos, 0), 50);
    EXPECT_EQ(settings.readInt(Setting::ViewYPos, 0), 60);
    EXPECT_EQ(settings.readInt(Setting::ViewCXPos, 0), 450);
    EXPECT_EQ(settings.readInt(Setting::ViewCYPos, 0), 360);
}
