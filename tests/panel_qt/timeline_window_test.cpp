// The timeline window: its index in two steps, a click landing on the expected picture (on a
// row that camera's, between rows any camera's), wheel zoom about the pointer, drag, Home and
// the tool tip; and in the viewer, the key T opening it and its click moving the engine.
#include "evidence/evidence_track.h"
#include "panel/qt/timeline_window.h"
#include "platform/binary_file.h"
#include "viewer_fixture.h"

#include <QToolTip>

#include <vector>

namespace {

constexpr const char* kPath = "timeline-window.trk";
constexpr int64_t kSecond = 1000;

class TimelineWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&window_, &CTimelineWindow::indexWanted, [this] { job_.start(kPath); });
        QObject::connect(&window_, &CTimelineWindow::pictureChosen,
                         [this](int32_t position) { shown_.push_back(position); });
        bytes_ = evidence_test::anomalyTrack();
        platform::setMemoryFile(kPath, bytes_.data(), bytes_.size());
        window_.resize(900, 320);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return job_.status().state == TrackIndexJob::State::Ready; }, kPatienceMs));
        window_.takeSnapshot();
        ASSERT_EQ(window_.model().rows().size(), 2u);
    }
    void TearDown() override {
        job_.reset();
        platform::setMemoryFile(kPath, nullptr, 0);
    }
    // The point at a time (seconds after the first picture) on a row, or between the rows.
    QPoint at(double seconds, int row) const {
        const TimelineLayout l = window_.plotLayout();
        const double x = l.xOf(static_cast<double>(window_.model().startMs()) + seconds * kSecond,
                               window_.view());
        const PlotRect band = l.row(row < 0 ? 0 : row);
        const double y =
            row < 0 ? (l.row(0).bottom() + l.row(1).top) / 2 : band.top + band.height / 2;
        return QPoint(static_cast<int>(x), static_cast<int>(y));
    }

    testkit::Bytes bytes_;
    std::vector<int32_t> shown_;
    TrackIndexJob job_;
    CTimelineWindow window_{nullptr, Language::English, job_};
};

TEST_F(TimelineWindowTest, ClicksShowTheNearestPictureOfTheRowOrOfAnyRow) {
    QTest::mouseClick(&window_, Qt::LeftButton, {}, at(30, 0));  // camera 1: 40 s is nearer
    QTest::mouseClick(&window_, Qt::LeftButton, {}, at(21, 0));  // camera 1: 7 s
    QTest::mouseClick(&window_, Qt::LeftButton, {}, at(21, -1)); // any camera: camera 2's 20 s
    QTest::mouseClick(&window_, Qt::LeftButton, {}, at(43, 1));  // the altered picture
    EXPECT_EQ(shown_, (std::vector<int32_t>{8, 7, 12, 13}));
}

TEST_F(TimelineWindowTest, WheelZoomsAboutThePointerDragPansAndHomeShowsEverything) {
    const TimelineView whole = window_.view();
    const QPoint pointer = at(43, 1);
    const TimelineLayout l = window_.plotLayout();
    const double moment = l.timeAt(pointer.x(), whole);
    QWheelEvent wheel(pointer, window_.mapToGlobal(pointer), {}, QPoint(0, 4 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window_, &wheel);
    const TimelineView zoomed = window_.view();
    EXPECT_NEAR(zoomed.span(), whole.span() / std::pow(1.25, 4), 1);
    EXPECT_NEAR(l.timeAt(pointer.x(), zoomed), moment, 1);
    // Zoomed in, the click still lands on the picture under the pointer.
    QTest::mouseClick(&window_, Qt::LeftButton, {}, at(44, 1));
    EXPECT_EQ(shown_, std::vector<int32_t>{14});

    // A drag to the right shows earlier times and shows no picture.
    QTest::mousePress(&window_, Qt::LeftButton, {}, pointer);
    QMouseEvent move(QEvent::MouseMove, pointer + QPoint(100, 0), window_.mapToGlobal(pointer),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window_, &move);
    QTest::mouseRelease(&window_, Qt::LeftButton, {}, pointer + QPoint(100, 0));
    EXPECT_LT(window_.view().fromMs, zoomed.fromMs);
    EXPECT_NEAR(window_.view().span(), zoomed.span(), 1);
    EXPECT_EQ(shown_.size(), 1u);

    QTest::keyClick(&window_, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(window_.view().fromMs, whole.fromMs);
    EXPECT_DOUBLE_EQ(window_.view().toMs, whole.toMs);
}

TEST_F(TimelineWindowTest, ToolTipNamesTimeCameraAndPosition) {
    const QPoint point = at(43, 1);
    QHelpEvent help(QEvent::ToolTip, point, window_.mapToGlobal(point));
    QApplication::sendEvent(&window_, &help);
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains(QStringLiteral("12:00:43"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("02: Entrance"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Position 13"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Altered"))) << tip.toStdString();
    QToolTip::hideText();
}

TEST(TimelineInViewer, KeyTOpensItAndItsClickMovesTheEngine) {
    DemoTracks tracks;
    Viewer viewer(tracks.make("t.trk", 24));
    ASSERT_TRUE(viewer.settledAt(0));
    CControlPanel& panel = *viewer.panel;
    ASSERT_TRUE(pressKey(panel, Qt::Key_T));
    CTimelineWindow* window = panel.timelineWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window->takeSnapshot();
            return panel.player().trackIndex().status().state == TrackIndexJob::State::Ready &&
                   !window->model().empty();
        },
        kPatienceMs));
    // The first field of the first row's last frame (the engine shows a frame from its first
    // field), clicked where it is drawn.
    const TimelineRow& row = window->model().rows().front();
    ASSERT_GE(row.pictures.size(), 2u);
    const TimelinePicture target = row.pictures[row.pictures.size() - 2];
    const TimelineLayout l = window->plotLayout();
    const PlotRect band = l.row(0);
    const QPoint point(static_cast<int>(l.xOf(static_cast<double>(target.timeMs), window->view())),
                       static_cast<int>(band.top + band.height / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, point);
    ASSERT_TRUE(viewer.settledAt(target.position));
    // The line of the shown picture follows.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->shownPosition() == target.position; }, kPatienceMs));
    // Home is the window's own (the whole track again); the panel's other keys work here too.
    EXPECT_TRUE(pressKey(*window, Qt::Key_Home));
    EXPECT_TRUE(viewer.settledAt(target.position));
    EXPECT_TRUE(pressKey(*window, Qt::Key_End));
    EXPECT_TRUE(viewer.settledAt(panel.player().pictureCount() - 1));
}

} // namespace
