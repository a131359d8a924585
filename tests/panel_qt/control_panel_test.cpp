// The control panel inside a real frame with the real engine on demo tracks: button states of
// the play directions, the position slider while playing, the two modes, tool tips, the filter
// latches, opening tracks, placement, what the panel paints and how fast it answers, and the
// search and export it opens.
#include "app/main_frame.h"
#include "app/video_view.h"
#include "app_print/qt_test_support.h"
#include "panel/panel_layout.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_qimage.h"
#include "panel/qt/skin_slider.h"
#include "panel_preview.h"
#include "testkit/memory_settings_store.h"
#include "viewer_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

using platform::Setting;

namespace {

namespace layout = panel_layout;

// googletest makes a new fixture for each test, so each has its own tracks. They outlive the
// Viewer, which is a local of the test body.
class ControlPanel : public ::testing::Test {
protected:
    DemoTracks tracks;
};

TEST_F(ControlPanel, StartsOnTheFirstPictureWithThePositionRangeOfTheTrack) {
    Viewer viewer(tracks.make("a.trk", 9));
    ASSERT_TRUE(viewer.settledAt(0));
    // Positions are picture indexes from 0, so the top of the range is the count less one.
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).rangeMax(),
              viewer.panel->player().pictureCount() - 1);
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).getPos(), 0);
    EXPECT_EQ(viewer.panel->processingMode(), false);
    EXPECT_EQ(viewer.panel->caption(), QStringLiteral("Vidoria \u00B7 a.trk"));
}

TEST_F(ControlPanel, WithoutATrackTheOpenDialogComesAndCancellingLeavesNoTrack) {
    // Declared before the viewer, because the callback writes to it for as long as the viewer
    // lives. It notes the initial path of each request.
    std::vector<std::string> asked;
    Viewer viewer("", CControlPanel::Placement::OwnWindow,
                  [&asked](QWidget* parent, const std::string& initial) {
                      // Over the panel, which is on screen by then.
                      EXPECT_TRUE(parent != nullptr && parent->isVisible());
                      asked.push_back(initial);
                      // An empty optional stands for a cancelled dialog.
                      return std::optional<std::string>();
                  });
    // The request comes out of the event loop some time after construction. Comparing the whole
    // list afterwards also shows that it came once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, kPatienceMs));
    EXPECT_EQ(asked, std::vector<std::string>{""});
    // 100 is the default of a slider whose range has not been set.
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).rangeMax(), 100);
    EXPECT_TRUE(released(viewer.button(ControlId::Eject)));
    // Search and camera filter do nothing without pictures (no dialog opens).
    viewer.click(ControlId::Search);
    viewer.click(ControlId::CameraFilter);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ControlPanel, PlayThenBackShowsTheRunningDirectionAndStopReleasesBoth) {
    Viewer viewer(sharedDemoTrack(200));
    ASSERT_TRUE(viewer.settledAt(0));
    // Slows playing down, so that a direction is still running when its button is examined.
    viewer.panel->player().setDelay(100);
    viewer.click(ControlId::Play);
    EXPECT_TRUE(pushedAndLocked(viewer.button(ControlId::Play)));
    EXPECT_TRUE(released(viewer.button(ControlId::PlayBackward)));
    EXPECT_EQ(viewer.panel->playMode(), ControlId::Play);
    viewer.click(ControlId::PlayBackward);
    EXPECT_TRUE(released(viewer.button(ControlId::Play)));
    EXPECT_TRUE(pushedAndLocked(viewer.button(ControlId::PlayBackward)));
    // The locked button takes no click.
    viewer.click(ControlId::PlayBackward);
    // The backward button is locked while its direction runs. A second click must neither stop nor
    // restart it.
    EXPECT_EQ(viewer.panel->playMode(), ControlId::PlayBackward);
    viewer.click(ControlId::Stop);
    EXPECT_TRUE(released(viewer.button(ControlId::Play)));
    EXPECT_TRUE(released(viewer.button(ControlId::PlayBackward)));
    EXPECT_EQ(viewer.panel->playMode(), std::nullopt);
}

// Nobody clicks Stop here: the button has to be released by what the engine reports. The test
// therefore waits for the button and only then looks at the play mode, the picture and the slider.
TEST_F(ControlPanel, ReachingTheEndReleasesPlay) {
    Viewer viewer(tracks.make("a.trk", 6));
    ASSERT_TRUE(viewer.settledAt(0));
    viewer.click(ControlId::Play);
    ASSERT_TRUE(pushedAndLocked(viewer.button(ControlId::Play)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return released(viewer.button(ControlId::Play)); }, kPatienceMs));
    EXPECT_EQ(viewer.panel->playMode(), std::nullopt);
    const int last = viewer.panel->player().pictureCount() - 1;
    EXPECT_TRUE(viewer.settledAt(last));
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).getPos(), last);
}

TEST_F(ControlPanel, PlayingThatStopsAtAnUnreadablePictureReleasesPlay) {
    Viewer viewer(tracks.make("damaged.trk", 12, testkit::DemoPreset::Damaged));
    ASSERT_TRUE(viewer.settledAt(0));
    const int last = viewer.panel->player().pictureCount() - 1;
    viewer.click(ControlId::Play);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return released(viewer.button(ControlId::Play)); }, kPatienceMs));
    ASSERT_TRUE(viewer.idle());
    EXPECT_EQ(viewer.panel->playMode(), std::nullopt);
    const TrackPosition stopped = viewer.panel->player().status().index;
    // Playing ended before the last picture, which tells this stop from the ordinary one at the
    // end of the track.
    EXPECT_LT(stopped, last);
    // The first Space plays on past the picture.
    QTest::keyClick(viewer.panel, Qt::Key_Space);
    EXPECT_EQ(viewer.panel->playMode(), ControlId::Play);
    // Being in play mode is not enough, since playing could stop again at the same picture. The
    // index has to pass it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.panel->player().status().index > stopped; },
                                kPatienceMs));
}

TEST_F(ControlPanel, DraggingThePositionWhilePlayingMovesThereAndPlaysOnFromIt) {
    Viewer viewer(sharedDemoTrack(60)); // two fields a frame: 120 pictures
    ASSERT_TRUE(viewer.settledAt(0));
    ASSERT_EQ(viewer.panel->player().pictureCount(), 120);
    viewer.panel->player().setDelay(200);
    viewer.click(ControlId::Play);
    CSkinSlider& position =
        viewer.slider(ControlId::PositionSlider); // 120 values on 234 pixels of travel
    // The button stays down until the release further below. All checks in between concern a thumb
    // that the user holds; y 9 is the middle of the 18 pixel high track.
    QTest::mousePress(&position, Qt::LeftButton, {}, QPoint(60, 9));
    QTest::mouseMove(&position, QPoint(111, 9));
    QApplication::processEvents();
    const int dragged = position.getPos();
    EXPECT_EQ(dragged, 51); // (111 - 11) / (234 / 119), rounded
    // The player already moves to the dragged position before the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.panel->player().status().index >= dragged; },
                                kPatienceMs));
    // What the engine reports does not move a thumb that the user holds.
    viewer.panel->engineMessages().post({UM_POSITION, 0, 3, {}});
    QApplication::processEvents();
    EXPECT_EQ(position.getPos(), dragged);
    QTest::mouseRelease(&position, Qt::LeftButton, {}, QPoint(111, 9));
    QApplication::processEvents();
    // Reaching the position is not enough here. The status must still say PlayForward and the
    // index must go beyond 51, which shows that playing went on from the new place.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const PlayerStatus status = viewer.panel->player().status();
            return status.continuing == PlayerCode::PlayForward && status.index > dragged;
        },
        kPatienceMs));
    // Once released, the thumb follows the engine again.
    viewer.panel->engineMessages().post({UM_POSITION, 0, 3, {}});
    QApplication::processEvents();
    EXPECT_EQ(position.getPos(), 3);
    viewer.click(ControlId::Stop);
}

TEST_F(ControlPanel, ProcessingModeShowsItsControlsAndKeepsOneToOneExportAndPrint) {
    Viewer viewer(tracks.make("a.trk", 4));
    ASSERT_TRUE(viewer.settledAt(0));
    // Holds each button and slider against shownIn for its own spec, so a control added to the
    // layout is covered without a change here.
    auto expectMode = [&](bool processing) {
        for (const layout::ButtonSpec& spec : layout::buttons()) {
            EXPECT_EQ(viewer.button(spec.id).isVisible(), layout::shownIn(spec.mode, processing))
                << static_cast<int>(spec.id);
        }
        for (const layout::SliderSpec& spec : layout::sliders()) {
            EXPECT_EQ(viewer.slider(spec.id).isVisible(), layout::shownIn(spec.mode, processing))
                << static_cast<int>(spec.id);
        }
    };
    viewer.click(ControlId::EnterProcessing);
    ASSERT_EQ(viewer.panel->processingMode(), true);
    EXPECT_TRUE(viewer.panel->player().processing());
    expectMode(true);
    // These belong to both modes and must also stay enabled, which the visibility check does not
    // tell.
    for (const ControlId always : {ControlId::PictureSize, ControlId::Export, ControlId::Print}) {
        EXPECT_TRUE(viewer.button(always).isVisible() && viewer.button(always).isEnabled());
    }
    // Panel and player each keep a processing flag, and the way back has to clear both.
    viewer.click(ControlId::LeaveProcessing);
    EXPECT_EQ(viewer.panel->processingMode(), false);
    EXPECT_FALSE(viewer.panel->player().processing());
    expectMode(false);
}

TEST_F(ControlPanel, UndoTipsCountTheSteps) {
    Viewer viewer(tracks.make("a.trk", 4));
    ASSERT_TRUE(viewer.settledAt(0));
    viewer.click(ControlId::EnterProcessing);
    ASSERT_EQ(viewer.panel->processingMode(), true);
    // A single step first, because the tip has a singular form.
    viewer.click(ControlId::Grey); // grey, one step
    ASSERT_TRUE(viewer.idle());
    EXPECT_EQ(viewer.panel->buttonToolTip(ControlId::Undo),
              QStringLiteral("Undo Last Step (1 Step)"));
    // Each further click counts as a step although the picture is grey already: 1 + 3 = 4.
    for (int more = 0; more < 3; ++more) {
        viewer.click(ControlId::Grey);
    }
    // The steps are carried out by the engine, so the tips are read only when it has finished.
    ASSERT_TRUE(viewer.idle());
    EXPECT_EQ(viewer.panel->buttonToolTip(ControlId::Undo),
              QStringLiteral("Undo Last Step (4 Steps)"));
    EXPECT_TRUE(
        viewer.panel->buttonToolTip(ControlId::UndoAll).endsWith(QStringLiteral("(4 Steps)")));
    // A tip without a count is the plain text from the table.
    EXPECT_EQ(viewer.panel->buttonToolTip(ControlId::Stop),
              QString::fromLatin1(lookupTextIn("tip-stop", Language::English)));
    viewer.click(ControlId::LeaveProcessing);
}

TEST_F(ControlPanel, FilterLatchesChooseOneFilterOrNone) {
    Viewer viewer(tracks.make("a.trk", 4));
    ASSERT_TRUE(viewer.settledAt(0));
    viewer.click(ControlId::EnterProcessing);
    ASSERT_EQ(viewer.panel->processingMode(), true);
    CPlayer& player = viewer.panel->player();
    // Checks the button and the player together after each click, since the latch is only what the
    // user sees and filterKind is what the engine applies.
    viewer.click(ControlId::BlurFilter);
    EXPECT_TRUE(viewer.latch(ControlId::BlurFilter).latched());
    EXPECT_EQ(player.filterKind(), FilterStage::Blur);
    viewer.click(ControlId::BlurFilter); // blur then blur: released, no filter
    EXPECT_FALSE(viewer.latch(ControlId::BlurFilter).latched());
    EXPECT_EQ(player.filterKind(), FilterStage::NoFilter);
    viewer.click(ControlId::BlurFilter);
    viewer.click(ControlId::EdgesFilter); // blur then edges: edges alone
    EXPECT_FALSE(viewer.latch(ControlId::BlurFilter).latched());
    EXPECT_TRUE(viewer.latch(ControlId::EdgesFilter).latched());
    EXPECT_EQ(player.filterKind(), FilterStage::Edges);
    // The strength slider's tip names the strength in percent.
    CSkinSlider& strength = viewer.slider(ControlId::StrengthSlider);
    // The last pixel lies beyond the rightmost thumb centre, so the position is limited to the
    // maximum and the tip must read 100 %.
    QTest::mousePress(&strength, Qt::LeftButton, {}, QPoint(strength.width() - 1, 9));
    QTest::mouseRelease(&strength, Qt::LeftButton, {}, QPoint(strength.width() - 1, 9));
    QApplication::processEvents();
    EXPECT_EQ(viewer.panel->sliderToolTip(ControlId::StrengthSlider),
              QStringLiteral("Filter 100 %"));
    // The tool latch picks the zoom tool and back.
    viewer.click(ControlId::Tool);
    EXPECT_TRUE(viewer.panel->zoomToolSelected());
    viewer.click(ControlId::Tool);
    EXPECT_FALSE(viewer.panel->zoomToolSelected());
    viewer.click(ControlId::LeaveProcessing);
}

TEST_F(ControlPanel, ANewTrackStartsInFrameViewAtItsFirstPicture) {
    const std::string second = tracks.make("b.trk", 3);
    std::vector<std::string> asked;
    // The callback plays the user who picks the second track. It also notes which path the panel
    // offered as the starting point.
    Viewer viewer(tracks.make("a.trk", 5), CControlPanel::Placement::OwnWindow,
                  [&](QWidget*, const std::string& initial) {
                      asked.push_back(initial);
                      return std::optional<std::string>(second);
                  });
    ASSERT_TRUE(viewer.settledAt(0));
    // Field view is switched on first, otherwise its reset by the new track could not be seen.
    viewer.click(ControlId::FieldView);
    ASSERT_TRUE(viewer.idle());
    EXPECT_TRUE(viewer.panel->fieldView());
    EXPECT_TRUE(viewer.latch(ControlId::FieldView).latched());
    EXPECT_TRUE(viewer.panel->player().fieldPairing());

    viewer.click(ControlId::Eject);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(asked[0]).endsWith(QStringLiteral("a.trk")));
    // The panel and its latch are back in frame view as soon as the click returns. The player's
    // pairing is checked only after the new track has settled.
    EXPECT_FALSE(viewer.panel->fieldView());
    EXPECT_FALSE(viewer.latch(ControlId::FieldView).latched());
    ASSERT_TRUE(viewer.settledAt(0));
    EXPECT_FALSE(viewer.panel->player().fieldPairing());
    EXPECT_EQ(viewer.panel->initialPath(), second);
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).rangeMax(),
              viewer.panel->player().pictureCount() - 1);
    EXPECT_TRUE(released(viewer.button(ControlId::Eject)));
}

TEST_F(ControlPanel, ATrackThatCannotBeOpenedLeavesThePositionInert) {
    const std::string missing = QDir::temp().filePath("no-such-track.trk").toStdString();
    Viewer viewer(
        tracks.make("a.trk", 5), CControlPanel::Placement::OwnWindow,
        [&](QWidget*, const std::string&) { return std::optional<std::string>(missing); });
    ASSERT_TRUE(viewer.settledAt(0));
    viewer.click(ControlId::Eject);
    EXPECT_TRUE(viewer.panel->initialPath().empty());
    // No pictures give 0 - 1 = -1 as the top of the range, the empty range for which SliderModel
    // keeps the thumb at the left end with value 0.
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).rangeMax(), -1);
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).getPos(), 0);
}

TEST_F(ControlPanel, ATrackCutShortIsToldOnTheCommandLineAndByEject) {
    // The first 300 000 bytes of a demo track: its header claims pictures the file lacks.
    const std::string whole = tracks.make("whole.trk", 12);
    // Removes the nine characters of "whole.trk" and keeps the folder, so the cut file lies beside
    // the complete one.
    const std::string cut = whole.substr(0, whole.size() - 9) + "cut.trk";
    {
        // The block closes both files before the viewer starts. Until then written bytes may still
        // wait in the QFile buffer.
        QFile from(QString::fromStdString(whole));
        QFile to(QString::fromStdString(cut));
        ASSERT_TRUE(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly));
        to.write(from.read(300000));
    }
    // Must exist before the viewer, because the track from the command line is opened, and its
    // message shown, while the viewer starts.
    RecordedMessageBoxes boxes;
    Viewer viewer(cut, CControlPanel::Placement::OwnWindow,
                  [&](QWidget*, const std::string&) { return std::optional<std::string>(cut); });
    ASSERT_TRUE(viewer.idle());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, lookupText("this"));
    EXPECT_EQ(boxes.shown[0].text, lookupText("cantreadpic"));
    EXPECT_FALSE(viewer.panel->player().status().trackOpen);

    // The callback offers the same damaged file again. The second message must come by this route
    // too, and the panel must not keep the path.
    viewer.click(ControlId::Eject);
    ASSERT_TRUE(viewer.idle());
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(viewer.panel->initialPath().empty());
}

TEST_F(ControlPanel, SavesItsEdgesAndRestoresThem) {
    // Holds a copy of the settings, since the viewer's own store ends with the inner block.
    testkit::MemorySettingsStore kept;
    {
        Viewer viewer(tracks.make("a.trk", 2));
        viewer.panel->move(100, 700);
        // Destroying the frame makes the panel save its edges, so the settings are read after it.
        // The -1 below would show up as a wrong edge if one had not been written.
        viewer.frame.reset();
        for (const Setting setting :
             {Setting::PanelXPos, Setting::PanelYPos, Setting::PanelCXPos, Setting::PanelCYPos}) {
            kept.writeInt(setting, viewer.settings.readInt(setting, -1));
        }
    }
    EXPECT_EQ(kept.readInt(Setting::PanelXPos, 0), 100);
    EXPECT_EQ(kept.readInt(Setting::PanelYPos, 0), 700);
    // The saved values are edges, not sizes: 100 + 624 = 724 and 700 + 184 = 884.
    EXPECT_EQ(kept.readInt(Setting::PanelCXPos, 0), 724);
    EXPECT_EQ(kept.readInt(Setting::PanelCYPos, 0), 884);
}

TEST_F(ControlPanel, ASavedRectangleThatCannotBeRightIsNeitherRestoredNorSavedBack) {
    const std::string track = tracks.make("a.trk", 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        int left, top, right, bottom;
    };
    // Each case breaks something else: the first is too small, the second has the right size of
    // 624 by 184 but lies off the screen, and the width of the third does not fit into an int.
    for (const Case& c :
         {Case{"one pixel", 100, 100, 101, 101}, Case{"far off screen", 90000, 90000, 90624, 90184},
          Case{"ends of the range", INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
        testkit::MemorySettingsStore saved;
        saved.writeInt(Setting::PanelXPos, c.left);
        saved.writeInt(Setting::PanelYPos, c.top);
        saved.writeInt(Setting::PanelCXPos, c.right);
        saved.writeInt(Setting::PanelCYPos, c.bottom);
        Viewer viewer(track, CControlPanel::Placement::OwnWindow, {}, saved);
        const QRect placed = viewer.panel->frameGeometry();
        EXPECT_GE(placed.width(), 624) << c.what;
        EXPECT_LE(placed.width(), screen.width()) << c.what;
        EXPECT_LE(placed.height(), screen.height()) << c.what;
        // Closing saves again, and the store must then hold the place the panel really had instead
        // of the values it started with.
        viewer.frame.reset();
        EXPECT_EQ(viewer.settings.readInt(Setting::PanelXPos, 0), placed.left()) << c.what;
        // QRect::bottom() is the last row inside the rectangle, while the setting holds the edge
        // after it, hence the 1.
        EXPECT_EQ(viewer.settings.readInt(Setting::PanelCYPos, 0), placed.bottom() + 1) << c.what;
    }
}

TEST_F(ControlPanel, RedocksCentredBelowTheFrameAndStaysOnTheScreen) {
    Viewer viewer(tracks.make("a.trk", 2));
    viewer.frame->setGeometry(40, 30, 700, 300);
    QApplication::processEvents();
    const QRect frame = viewer.frame->frameGeometry();
    // The panel is centred on the outer frame, borders included. A frame 700 pixels wide at x 40
    // puts it at 40 + (700 - 624) / 2 = 78.
    EXPECT_EQ(viewer.panel->pos(),
              QPoint(frame.left() + (frame.width() - 624) / 2, frame.top() + frame.height()));

    const QRect screen = viewer.frame->screen()->availableGeometry();
    // Leaves 20 pixels below the frame, too few for the 184 pixel high panel, so it has to move up
    // until it ends at the screen's lower edge.
    viewer.frame->move(40, screen.top() + screen.height() - frame.height() - 20);
    QApplication::processEvents();
    EXPECT_EQ(viewer.panel->frameGeometry().bottom() + 1, screen.top() + screen.height());

    // A narrow window at the screen's left edge: the panel's left edge on the screen's.
    viewer.frame->setGeometry(screen.left(), 30, 300, 300);
    QApplication::processEvents();
    // Centring alone would give (300 - 624) / 2 = -162, left of the screen.
    EXPECT_EQ(viewer.panel->pos().x(), screen.left());
}

// A window manager keeps an owned window above its owner only when the owner came first, and
// shows the owner's icon for both.
TEST_F(ControlPanel, ItsWindowComesOnceTheVideoWindowIsOnScreenAndBelongsToIt) {
    testkit::MemorySettingsStore settings;
    // Built by hand instead of through Viewer, because the test looks at the time between loading
    // the frame and showing it.
    CMainFrame frame(settings, CControlPanel::Placement::OwnWindow, Language::English);
    CControlPanel& panel = frame.panel();
    frame.setCommandLine(tracks.make("a.trk", 2));
    ASSERT_TRUE(frame.loadFrame());
    // Gives the panel a chance to appear too early; without this the next check would prove
    // little.
    QApplication::processEvents();
    EXPECT_FALSE(panel.isVisible());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Qt passes the transient parent to the window system as the owner. Both handles exist by now
    // because both windows have been exposed.
    EXPECT_EQ(panel.windowHandle()->transientParent(), frame.windowHandle());
    // Both windows carry the program's icon.
    EXPECT_FALSE(frame.windowHandle()->icon().isNull());
    EXPECT_FALSE(panel.windowHandle()->icon().isNull());
}

// The moves and resizes of the video window's first show leave a saved panel where it was; a
// move of the video window afterwards docks it again.
TEST_F(ControlPanel, ARestoredPlacementStaysUntilTheVideoWindowMoves) {
    testkit::MemorySettingsStore saved;
    // As edges: the video window runs from 100 to 796, 696 pixels wide, and the panel from 40 to
    // 664, 624 wide. Docking would put the panel near x 136 below the video window, so the two
    // placements cannot be confused.
    const std::pair<Setting, int> edges[] = {
        {Setting::ViewXPos, 100},   {Setting::ViewYPos, 100},  {Setting::ViewCXPos, 796},
        {Setting::ViewCYPos, 500},  {Setting::PanelXPos, 40},  {Setting::PanelYPos, 20},
        {Setting::PanelCXPos, 664}, {Setting::PanelCYPos, 204}};
    for (const auto& [setting, value] : edges) {
        saved.writeInt(setting, value);
    }
    Viewer viewer(tracks.make("a.trk", 2), CControlPanel::Placement::OwnWindow, {},
                  std::move(saved));
    ASSERT_TRUE(viewer.settledAt(0));
    EXPECT_EQ(viewer.frame->geometry(), QRect(100, 100, 696, 400));
    EXPECT_EQ(viewer.panel->geometry(), QRect(40, 20, 624, 184));

    // A move by 20 pixels is enough to give up the restored place.
    viewer.frame->move(120, 100);
    QApplication::processEvents();
    const QRect frame = viewer.frame->frameGeometry();
    EXPECT_EQ(viewer.panel->pos(),
              QPoint(frame.left() + (frame.width() - 624) / 2, frame.top() + frame.height()));
}

TEST_F(ControlPanel, DraggingItsSurfaceMovesThePanel) {
    Viewer viewer(tracks.make("a.trk", 2));
    const QPoint before = viewer.panel->pos();
    const QPoint grip(10, 120); // skin, no control
    // Makes sure that the press reaches the panel itself. On a control it would operate that
    // control instead.
    ASSERT_EQ(viewer.panel->childAt(grip), nullptr);
    QTest::mousePress(viewer.panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(viewer.panel, grip + QPoint(30, -20));
    QTest::mouseRelease(viewer.panel, Qt::LeftButton, {}, grip + QPoint(30, -20));
    EXPECT_EQ(viewer.panel->pos(), before + QPoint(30, -20));
}

TEST_F(ControlPanel, ClosingThePanelClosesTheVideoWindow) {
    Viewer viewer(tracks.make("a.trk", 2));
    viewer.panel->close();
    QApplication::processEvents();
    EXPECT_FALSE(viewer.frame->isVisible());
    // Once the video window is closed, the panel lets the program's quit close it too.
    EXPECT_TRUE(viewer.panel->close());
}

// The panel on screen equals the composed skin of the same state: display, labels, title,
// buttons and sliders; the caption is the toolkit's text in its rectangle. In processing mode
// the tone sliders stand at the engine's neutral values, which the composition does not know,
// so their rectangles are left out there (the slider test checks how a slider paints).
void expectLooksComposed(Viewer& viewer, bool processing) {
    // Both images are brought to the same format, so that equal colours compare as equal pixel
    // values.
    const QImage shown = viewer.panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(layout::kWidth, layout::kHeight));
    // A second display, fed with the panel's last picture data, draws the expected text apart from
    // the panel.
    CInfoDisplay display(Language::English);
    ASSERT_TRUE(display.setup());
    display.showPictureInfo(viewer.panel->lastPictureInfo());
    PanelPreview preview;
    preview.processing = processing;
    preview.pictureCount = viewer.panel->player().pictureCount();
    preview.pictureIndex = viewer.panel->lastPictureInfo().index;
    const std::optional<SkinImage> composed = composePanel(preview, display);
    ASSERT_TRUE(composed);
    const QImage expected = toQImage(*composed).convertToFormat(QImage::Format_RGB32);
    // The caption has to stay the first entry, because it is taken from the front of the list
    // below.
    std::vector<QRect> skipped{QRect(layout::kCaptionLeft, layout::kCaptionTop,
                                     layout::kCaptionRight - layout::kCaptionLeft,
                                     layout::kCaptionBottom - layout::kCaptionTop)};
    if (processing) {
        for (const ControlId id :
             {ControlId::BrightnessSlider, ControlId::ContrastSlider, ControlId::GammaSlider}) {
            skipped.push_back(viewer.slider(id).geometry());
        }
    }
    auto isSkipped = [&skipped](int x, int y) {
        return std::any_of(skipped.begin(), skipped.end(),
                           [x, y](const QRect& area) { return area.contains(x, y); });
    };
    // This reference is taken after the last push_back, since a growing vector moves its elements.
    const QRect& caption = skipped.front();
    int differing = 0;
    int captionInk = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (caption.contains(x, y)) {
                // Font rendering differs between systems, so the caption is not compared. Its dark
                // pixels are counted instead, to show that some text is there.
                captionInk += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
            } else if (!isSkipped(x, y)) {
                differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            }
        }
    }
    // Both pictures are kept for inspection only when they differ and the environment variable is
    // set.
    if (differing != 0 && qEnvironmentVariableIsSet("PANEL_TEST_IMAGES")) {
        shown.save(QStringLiteral("/tmp/panel_shown.png"));
        expected.save(QStringLiteral("/tmp/panel_expected.png"));
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(captionInk, 20); // the caption's text is there
}

TEST_F(ControlPanel, LooksLikeTheComposedSkinInBothModes) {
    Viewer viewer(tracks.make("a.trk", 4));
    ASSERT_TRUE(viewer.settledAt(0));
    QApplication::processEvents();
    expectLooksComposed(viewer, false);
    viewer.click(ControlId::EnterProcessing);
    ASSERT_EQ(viewer.panel->processingMode(), true);
    QApplication::processEvents();
    // The processing mode is compared with the same function, this time without the three tone
    // sliders.
    expectLooksComposed(viewer, true);
    viewer.click(ControlId::LeaveProcessing);
}

// Records the areas the panel window itself is asked to paint.
class PaintAreas : public QObject {
public:
    explicit PaintAreas(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        // Returning false passes the event on. With true the widget would no longer paint itself.
        return false;
    }
};

TEST_F(ControlPanel, ADisplayUpdateRepaintsOnlyTheDisplay) {
    Viewer viewer(tracks.make("a.trk", 4));
    ASSERT_TRUE(viewer.settledAt(0));
    // Gets outstanding paints done before the recorder is installed, otherwise they would count as
    // part of the update.
    QApplication::processEvents();
    PaintAreas paints(viewer.panel);
    // Sent as a command and not as a click, so that no mouse event takes part in the repaint being
    // measured.
    viewer.panel->command(ControlId::StepForward);
    ASSERT_TRUE(viewer.settledAt(1));
    QApplication::processEvents();
    const QRect display(layout::kDisplayLeft, layout::kDisplayTop,
                        layout::kDisplayRight - layout::kDisplayLeft,
                        layout::kDisplayBottom - layout::kDisplayTop);
    // Without any recorded area the loop below would pass without having checked anything.
    ASSERT_FALSE(paints.areas.empty());
    for (const QRect& area : paints.areas) {
        EXPECT_TRUE(display.contains(area))
            << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    }
    // What the repaint shows is the new picture's display to the pixel.
    expectLooksComposed(viewer, false);
}

TEST_F(ControlPanel, InsideTheFrameItSitsBelowThePictureWithTheSamePixels) {
    Viewer docked(tracks.make("a.trk", 4));
    // The same kind of track under another name, so the pictures and their data agree and only the
    // caption differs.
    Viewer inside(tracks.make("b.trk", 4), CControlPanel::Placement::InsideFrame);
    ASSERT_TRUE(docked.settledAt(0));
    ASSERT_TRUE(inside.settledAt(0));
    EXPECT_FALSE(inside.panel->isWindow());
    EXPECT_EQ(inside.panel->window(), inside.frame.get());
    const QRect view = inside.frame->videoView().geometry();
    // The last row of the view is the lower limit; a panel directly below it starts one row
    // further down.
    EXPECT_GE(inside.panel->geometry().top(), view.bottom());
    // On the first start the picture has its default area either way.
    EXPECT_EQ(view.size(), QSize(696, 576));
    EXPECT_EQ(docked.frame->videoView().size(), QSize(696, 576));
    // The same state looks the same, but for the caption's track name. Each engine posts its
    // first picture's data from its own thread, so the two panels may draw it a moment apart.
    const auto top = [](Viewer& viewer) {
        return viewer.panel->grab().toImage().copy(0, 0, layout::kWidth, layout::kCaptionTop);
    };
    QDeadlineTimer deadline(5000);
    // Compares again every 20 ms for at most five seconds. The check after the loop decides, so a
    // timeout ends as an ordinary failure.
    while (top(docked) != top(inside) && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    EXPECT_EQ(top(docked), top(inside));
    // The controls must work as children of the frame too, not just look right.
    inside.click(ControlId::Stop);
    EXPECT_EQ(inside.panel->playMode(), std::nullopt);
}

// Each button and slider is handled at once while the engine plays with the longest delay:
// no handler waits behind the worker's wait for the next picture.
TEST_F(ControlPanel, ControlsAnswerAtOnceWhileThePictureWaitIsLongest) {
    Viewer viewer(sharedDemoTrack(60));
    ASSERT_TRUE(viewer.settledAt(0));
    CSkinSlider& delay = viewer.slider(ControlId::DelaySlider);
    // The left end of this slider is the longest delay, as the tip confirms below.
    QTest::mousePress(&delay, Qt::LeftButton, {}, QPoint(0, 9));
    QTest::mouseRelease(&delay, Qt::LeftButton, {}, QPoint(0, 9));
    QApplication::processEvents();
    ASSERT_EQ(viewer.panel->sliderToolTip(ControlId::DelaySlider), QStringLiteral("Delay 1000"));
    // A handler that waited behind the worker would take the rest of its 1000 ms wait; a slow
    // machine or a sanitizer build stays well below it.
    constexpr qint64 kBoundMs = 700;
    qint64 slowest = 0;
    // Starts playing, lets the worker enter its wait and then measures the action together with
    // the events it causes. Work that a handler only queues for later therefore counts as well.
    auto timed = [&](const std::function<void()>& act) {
        viewer.click(ControlId::Play);
        QTest::qWait(50); // the worker now waits out its 1000 ms
        QElapsedTimer elapsed;
        elapsed.start();
        act();
        QApplication::processEvents();
        slowest = std::max(slowest, elapsed.elapsed());
        return elapsed.elapsed();
    };
    for (const ControlId id : {ControlId::First, ControlId::PlayBackward, ControlId::StepBackward,
                               ControlId::Stop, ControlId::StepForward, ControlId::Play,
                               ControlId::Last, ControlId::PictureSize, ControlId::FieldView}) {
        // Playing is started anew before each control, so each meets a worker in the middle of its
        // wait, including those that follow Stop.
        EXPECT_LT(timed([&] { viewer.click(id); }), kBoundMs) << static_cast<int>(id);
    }
    for (const ControlId id : {ControlId::PositionSlider, ControlId::ScaleSlider}) {
        CSkinSlider& slider = viewer.slider(id);
        // Press, move and release count as one action, so the whole drag has to stay below the
        // bound.
        EXPECT_LT(timed([&] {
                      QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(40, 9));
                      QTest::mouseMove(&slider, QPoint(50, 9));
                      QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(50, 9));
                  }),
                  kBoundMs)
            << static_cast<int>(id);
    }
    // Puts the slowest time into the test report, where a gradual increase can be seen before the
    // bound is reached.
    RecordProperty("slowest_ms", static_cast<int>(slowest));
    viewer.click(ControlId::Stop);
}

} // namespace

// Answers the next modal dialog of type D once it is the active modal widget.
template <class D> void answerModal(const std::function<void(D&)>& answer) {
    // A modal dialog runs its own event loop inside the call that opens it, and the timer keeps
    // firing there. The lambda copies the answer, because answerModal has returned by the time the
    // dialog appears; whatever the answer refers to must live until then.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, as the answer may process events and must not be
            // started twice. deleteLater is needed because the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start(5);
}

TEST_F(ControlPanel, SearchFromThePanelShowsTheFirstPictureAtOrAfterTheChosenTime) {
    // Two fields a second from 08:00:00; 08:00:03 is the first field of position 6.
    Viewer viewer(tracks.make("search.trk", 12));
    ASSERT_TRUE(viewer.settledAt(0));
    // Arranged before the click, which does not return until the dialog is closed.
    answerModal<CSearchDlg>([](CSearchDlg& dialog) {
        dialog.findChild<QTimeEdit*>(QString::number(CSearchDlg::kTimePicker))
            ->setTime(QTime(8, 0, 3));
        dialog.accept();
    });
    viewer.click(ControlId::Search);
    // Three seconds at two fields a second are six fields, so position 6 is the first at the
    // chosen time. The time in the display data confirms it.
    ASSERT_TRUE(viewer.settledAt(6));
    EXPECT_STREQ(viewer.panel->lastPictureInfo().time, "08:00:03");
}

TEST_F(ControlPanel, ExportFromThePanelStopsShowsTheButtonPushedAndWritesTheFile) {
    Viewer viewer(tracks.make("export.trk", 12));
    ASSERT_TRUE(viewer.settledAt(0));
    // The export has to begin while playing, so that its stopping can be observed.
    viewer.click(ControlId::Play);
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("shown.bmp");
    bool pushedWhileOpen = false;
    answerModal<QFileDialog>([&](QFileDialog& dialog) {
        // Looked at from inside the dialog, the only moment at which the pushed button can be
        // seen; it is released again when the click returns.
        pushedWhileOpen = pushedAndLocked(viewer.button(ControlId::Export));
        dialog.selectFile(path);
        static_cast<QDialog&>(dialog).accept(); // protected in QFileDialog
    });
    viewer.click(ControlId::Export);
    EXPECT_TRUE(pushedWhileOpen);
    EXPECT_TRUE(released(viewer.button(ControlId::Export)));
    EXPECT_TRUE(released(viewer.button(ControlId::Play))); // export stops playing first
    // The file is examined once the engine is idle, when nothing is left to be written.
    ASSERT_TRUE(viewer.idle());
    EXPECT_EQ(viewer.panel->player().status().continuing, PlayerCode::Nothing);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A bitmap file begins with these two letters.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
}
