// The compare window on two tracks: at every step of its panel its tiles show the pictures
// that vidoria-cli sync names for the same master time and offsets; its range export as one
// video, and damaged pictures in its tiles.
#include "app/compare_offsets.h"
#include "app/compare_sheet.h"
#include "app/compare_video.h"
#include "app/compare_window.h"
#include "base/time_stamp.h"
#include "panel/qt/control_panel.h"
#include "panel/qt/skin_slider.h"
#include "platform/qt/ansi_text.h"
#include "sync/picture_time_reader.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/memory_settings_store.h"
#include "testkit/track_writer.h"
#include "text/text.h"
#include "track/local_track_access.h"

#include "cli/cli_runner.h"
#include "cli/damaged_track.h"
#include "panel_qt/key_press.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPatienceMs = 20000;

// A track of JPEG pictures under early headers stamped 1999-03-04 05:06 and the seconds given;
// the picture at modifiedAt is marked modified. Where payloads are given, position p carries
// payloads[p] instead of the colour bars.
std::string writeTrack(const QTemporaryDir& folder, const char* name,
                       const std::vector<int>& seconds, int modifiedAt = -1,
                       const std::vector<testkit::Bytes>& payloads = {}) {
    const testkit::Bytes jpeg = testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 90);
    const auto count = static_cast<uint32_t>(seconds.size());
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = count + 1, .writeIndex = count});
    for (uint32_t p = 0; p < count; ++p) {
        testkit::EarlyHeaderSpec spec;
        spec.second = seconds[p];
        spec.modified = static_cast<int>(p) == modifiedAt ? 1 : 0;
        track.setRecord(p, testkit::pictureRecord(testkit::earlyHeader(spec),
                                                  p < payloads.size() ? payloads[p] : jpeg,
                                                  track.slotSize()));
    }
    const std::string path = QDir(folder.path()).filePath(name).toStdString();
    EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
    return path;
}

std::vector<tracksync::PictureTimes> readTimes(const std::vector<std::string>& paths) {
    std::vector<tracksync::PictureTimes> times;
    for (const std::string& path : paths) {
        CLocalTrackAccessOrlo reader;
        EXPECT_TRUE(reader.open(path));
        times.push_back(tracksync::readPictureTimes(reader).times);
    }
    return times;
}

std::string localTime(int64_t masterMs) {
    const CalendarTime t = TimeStamp(masterMs * 1000).toLocal();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// The positions vidoria-cli sync names, one per track (none before a track's first picture).
std::vector<std::optional<int32_t>> cliPositions(const std::string& arguments) {
    const clitest::CliResult run = clitest::runCli("sync " + arguments + " --json");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::optional<int32_t>> positions;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json object = nlohmann::json::parse(line);
        positions.push_back(object["position"].is_null()
                                ? std::nullopt
                                : std::optional<int32_t>(object["position"].get<int32_t>()));
    }
    return positions;
}

bool tilesShowWhatTheyAskFor(const CompareWindow& window) {
    for (size_t i = 0; i < window.tileCount(); ++i) {
        const CompareTile& tile = window.tile(i);
        if (tile.requestedPosition() && tile.shownPosition() != tile.requestedPosition()) {
            return false;
        }
    }
    return true;
}

// Starts the window's engines and shows it on screen, as the viewer does.
::testing::AssertionResult startShown(CompareWindow& window) {
    if (!window.start()) {
        return ::testing::AssertionFailure() << "the window's engines did not start";
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return ::testing::AssertionFailure() << "the window was not exposed";
    }
    return ::testing::AssertionSuccess();
}

// The positions sync names at the window's master time, with the second track's offset.
std::vector<std::optional<int32_t>> namedAt(const CompareWindow& window) {
    const std::vector<std::string>& paths = window.paths();
    return cliPositions(paths[0] + " " + paths[1] + " --at \"" +
                        localTime(window.model().master()) +
                        "\" --offset 2=" + std::to_string(window.model().offset(1)));
}

} // namespace

TEST(CompareWindow, EveryStepShowsThePicturesSyncNames) {
    const QTemporaryDir folder;
    // The second track's recorder runs a second behind, and its clock was set back once.
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2, 4, 6}),
                                            writeTrack(folder, "two.trk", {1, 3, 2})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(startShown(window));
    window.setOffset(1, 1000);
    window.panel().command(ControlId::First);

    // On the master clock: track one at 0, 2, 4, 6 s, track two at 2, 4, 3 s.
    std::vector<int64_t> visited;
    for (;;) {
        const int64_t master = window.model().master();
        visited.push_back(master);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs));
        const std::vector<std::optional<int32_t>> named = cliPositions(
            paths[0] + " " + paths[1] + " --at \"" + localTime(master) + "\" --offset 2=1000");
        ASSERT_EQ(named.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(window.tile(i).requestedPosition(), named[i]) << "tile " << i;
            if (named[i]) {
                EXPECT_EQ(window.tile(i).shownPosition(), named[i]) << "tile " << i;
            }
        }
        window.panel().command(ControlId::StepForward);
        if (window.model().master() == master) {
            break;
        }
    }
    ASSERT_EQ(visited.size(), 5u);
    EXPECT_EQ(visited[1] - visited[0], 2000);
    EXPECT_EQ(visited[2] - visited[0], 3000);
    // At 3 s the second track shows its picture stamped after the clock was set back.
    window.setMaster(visited[2]);
    EXPECT_EQ(window.tile(1).requestedPosition(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs));
    EXPECT_TRUE(window.tile(1).caption().contains(QStringLiteral("two.trk")));
    EXPECT_TRUE(window.tile(1).caption().contains(QStringLiteral("05:06:02")));
    EXPECT_TRUE(window.tile(1).caption().contains(QStringLiteral("(0 ms)")));
    EXPECT_TRUE(window.tile(0).caption().contains(QStringLiteral("05:06:02")));
    EXPECT_TRUE(window.tile(0).caption().contains(QStringLiteral("(-1000 ms)")));
}

TEST(CompareWindow, AligningATileMakesItsPictureTheMasterTime) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2, 4, 6}),
                                            writeTrack(folder, "two.trk", {1, 3, 2})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(window.start());
    window.setMaster(window.model().master() + 5000); // track one at 4 s, track two at 3 s
    EXPECT_EQ(window.model().differenceMs(1), -2000);
    window.setOffset(1, *window.model().alignedOffset(1));
    EXPECT_EQ(window.model().offset(1), 2000);
    EXPECT_EQ(window.model().differenceMs(1), 0);
    EXPECT_EQ(window.tile(1).requestedPosition(), 1);
}

TEST(CompareWindow, OffsetsComeBackForTheSameTracksInTheSameOrder) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2}),
                                            writeTrack(folder, "two.trk", {1, 3})};
    testkit::MemorySettingsStore settings;
    {
        CompareWindow window(paths, readTimes(paths), settings);
        window.setOffset(1, -1500);
    }
    CompareWindow again(paths, readTimes(paths), settings);
    EXPECT_EQ(again.model().offset(0), 0);
    EXPECT_EQ(again.model().offset(1), -1500);
    const std::vector<std::string> swapped = {paths[1], paths[0]};
    EXPECT_TRUE(loadCompareOffsets(settings, swapped).empty());

    // Stored values are untrusted: anything but one plain number per track is ignored.
    const std::string group = compareOffsetsGroup(paths);
    for (const std::vector<std::string>& stored :
         std::vector<std::vector<std::string>>{{"0", "12 "}, {"0"}, {"0", "1", "2"}, {"x", "1"}}) {
        settings.writeStrings(group, stored);
        EXPECT_TRUE(loadCompareOffsets(settings, paths).empty()) << stored.size();
    }
    settings.writeStrings(group, {"-99999999999999999", "7"});
    CompareWindow clamped(paths, readTimes(paths), settings);
    EXPECT_EQ(clamped.model().offset(0), -tracksync::kMaxOffsetMs);
    EXPECT_EQ(clamped.model().offset(1), 7);
}

TEST(CompareWindow, TheGridExportsAsOnePictureWithEveryTilesData) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2}),
                                            writeTrack(folder, "two.trk", {1, 3}, 0),
                                            writeTrack(folder, "three.trk", {5})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(window.start());
    window.setMaster(window.model().master() + 1000); // the third track has no picture yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs));
    ASSERT_FALSE(window.tile(2).requestedPosition());
    EXPECT_FALSE(window.tile(0).caption().contains(QStringLiteral("Modified")));
    EXPECT_TRUE(window.tile(1).caption().contains(QStringLiteral("Modified")));

    const QImage sheet = window.sheet();
    for (const char* name : {"grid.bmp", "grid.jpg"}) {
        const std::string path = QDir(folder.path()).filePath(name).toStdString();
        ASSERT_TRUE(window.exportSheetTo(path)) << name;
        const QImage written(QString::fromStdString(path));
        ASSERT_FALSE(written.isNull()) << name;
        EXPECT_EQ(written.size(), sheet.size()) << name;
    }
    const QImage bitmap(QDir(folder.path()).filePath("grid.bmp"));
    EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB888), sheet);

    EXPECT_EQ(sheet.width(), 2 * (64 + 16)); // two columns of 64 x 32 pictures
}

TEST(CompareSheet, EachPictureSitsCentredInItsCellWithTheDataBelow) {
    QImage red(100, 50, QImage::Format_RGB888);
    red.fill(Qt::red);
    QImage blue(60, 40, QImage::Format_RGB888);
    blue.fill(Qt::blue);
    const QImage sheet = composeCompareSheet(
        {{red, {"one.trk", "camera"}}, {blue, {"two.trk"}}, {std::nullopt, {"three.trk"}}},
        "Master time");
    EXPECT_EQ(sheet.width(), 2 * (100 + 16));
    // Down the middle of the first column: white heading, the red picture, white data lines,
    // then the black cell of the third tile.
    std::vector<QColor> runs;
    int redTop = -1;
    for (int y = 0; y < sheet.height(); ++y) {
        const QColor c = sheet.pixelColor(104, y); // right of every text
        if (c == Qt::red && redTop < 0) {
            redTop = y;
        }
        if (c == Qt::red || c == Qt::black || c == Qt::white) {
            if (runs.empty() || runs.back() != c) {
                runs.push_back(c);
            }
        }
    }
    EXPECT_EQ(runs, (std::vector<QColor>{Qt::white, Qt::red, Qt::white, Qt::black, Qt::white}));
    ASSERT_GT(redTop, 0);
    EXPECT_EQ(sheet.pixelColor(8, redTop), QColor(Qt::red));
    EXPECT_EQ(sheet.pixelColor(107, redTop + 49), QColor(Qt::red));
    // The smaller picture is centred in its cell, black around it.
    const int blueLeft = 116 + 8 + 20;
    EXPECT_EQ(sheet.pixelColor(blueLeft, redTop + 5), QColor(Qt::blue));
    EXPECT_EQ(sheet.pixelColor(blueLeft - 1, redTop + 5), QColor(Qt::black));
    EXPECT_EQ(sheet.pixelColor(blueLeft + 59, redTop + 44), QColor(Qt::blue));
    EXPECT_EQ(sheet.pixelColor(blueLeft, redTop + 4), QColor(Qt::black));
}

TEST(CompareCommandLine, TakesTwoToFourTracks) {
    for (const char* tracks : {"one.trk", "1 2 3 4 5"}) {
        const clitest::CliResult run =
            clitest::runShell("env QT_QPA_PLATFORM=offscreen LC_ALL=C " +
                              std::string(VIDORIA_VIEWER) + " --compare " + tracks);
        EXPECT_EQ(run.status, 2) << tracks;
        EXPECT_TRUE(clitest::contains(run.err, "--compare needs two to four tracks.")) << run.err;
    }
}

TEST(CompareWindow, StepsPassOverTheOtherFieldOfAFrame) {
    const QTemporaryDir folder;
    constexpr uint8_t kFirst = testkit::kFirstFieldFlag | testkit::kFieldPictureFlag;
    constexpr uint8_t kSecond = testkit::kFieldPictureFlag;
    // Pictures at the milliseconds given, each with its header's field flags.
    const auto typedTrack = [&](const char* name,
                                const std::vector<std::pair<int, uint8_t>>& pictures) {
        const auto count = static_cast<uint32_t>(pictures.size());
        testkit::TrackBuilder track(
            {.slotSizeKiB = 1, .slotCount = count + 1, .writeIndex = count});
        for (uint32_t p = 0; p < count; ++p) {
            testkit::TypedHeaderSpec spec;
            spec.second = pictures[p].first / 1000;
            spec.milliseconds = static_cast<uint16_t>(pictures[p].first % 1000);
            spec.flags = pictures[p].second;
            track.setRecord(p, testkit::pictureRecord(testkit::typedHeader(spec), {1, 2, 3, 4},
                                                      track.slotSize()));
        }
        const std::string path = QDir(folder.path()).filePath(name).toStdString();
        EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
        return path;
    };
    // Track one: a frame of two fields at 0 and 1 ms, then a picture at 2 s; track two: 0.5 s.
    const std::vector<std::string> paths = {
        typedTrack("one.trk", {{0, kFirst}, {1, kSecond}, {2000, 0}}),
        typedTrack("two.trk", {{500, 0}})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    window.panel().command(ControlId::First);
    const int64_t start = window.model().master();
    window.panel().command(
        ControlId::StepForward); // over the second field at 1 ms, which shows the same frame
    EXPECT_EQ(window.model().master() - start, 500);
    window.panel().command(ControlId::StepForward);
    EXPECT_EQ(window.model().master() - start, 2000);
    window.panel().command(ControlId::StepBackward);
    EXPECT_EQ(window.model().master() - start, 500);
    window.panel().command(
        ControlId::StepBackward); // track two's picture goes: a new frame at 1 ms
    EXPECT_EQ(window.model().master() - start, 1);
    window.panel().command(
        ControlId::StepBackward); // only the first field of the same frame is left
    EXPECT_EQ(window.model().master() - start, 0);

    // A range video has a frame per new frame: none for a track's last field alone, but one
    // for each of two whole pictures 1 ms apart (two cameras on one recorder).
    const std::vector<std::string> ending = {
        typedTrack("three.trk", {{0, 0}, {1000, kFirst}, {1001, kSecond}, {3000, 0}, {3001, 0}}),
        typedTrack("four.trk", {{500, 0}})};
    std::vector<int64_t> masters;
    for (const CompareFrame& frame :
         compareFrames(tracksync::SyncModel(readTimes(ending)), start, start + 5000)) {
        masters.push_back(frame.masterMs - start);
    }
    EXPECT_EQ(masters, (std::vector<int64_t>{0, 500, 1000, 3000, 3001}));
    CompareWindow progressive(ending, readTimes(ending), settings);
    progressive.setMaster(start + 3000);
    progressive.panel().command(ControlId::StepForward);
    EXPECT_EQ(progressive.model().master() - start, 3001);
    progressive.panel().command(ControlId::StepBackward);
    EXPECT_EQ(progressive.model().master() - start, 3000);
}

TEST(CompareWindow, ThePanelDrivesTheMasterClock) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2, 4, 6}),
                                            writeTrack(folder, "two.trk", {1, 3, 2})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(startShown(window));
    window.setOffset(1, 1000);
    CControlPanel& panel = window.panel();
    CSkinSlider* position = panel.slider(ControlId::PositionSlider);
    ASSERT_NE(position, nullptr);
    const auto slideTo = [&](int value) {
        position->setPos(value);
        Q_EMIT position->noticed(ControlId::PositionSlider, SliderNotice::Moved);
        Q_EMIT position->noticed(ControlId::PositionSlider, SliderNotice::Released);
    };
    const int64_t first = *window.model().firstMaster();
    const int64_t last = *window.model().lastMaster();
    struct Move {
        const char* what;
        std::function<void()> run;
        std::optional<int64_t> master;
    };
    const std::vector<Move> moves = {
        {"last", [&] { panel.command(ControlId::Last); }, last},
        {"step back", [&] { panel.command(ControlId::StepBackward); }, first + 4000},
        {"first", [&] { panel.command(ControlId::First); }, first},
        {"step", [&] { panel.command(ControlId::StepForward); }, first + 2000},
        {"slider at its end", [&] { slideTo(position->rangeMax()); }, last},
        {"slider at its start", [&] { slideTo(0); }, first},
        // 2.5 s of the 6 s: track one at 2 s, track two at 2 s on the master clock
        {"slider inside", [&] { slideTo(position->rangeMax() * 5 / 12); }, std::nullopt},
    };
    for (const Move& move : moves) {
        move.run();
        if (move.master) {
            EXPECT_EQ(window.model().master(), *move.master) << move.what;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs))
            << move.what;
        const std::vector<std::optional<int32_t>> named = namedAt(window);
        ASSERT_EQ(named.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(window.tile(i).requestedPosition(), named[i]) << move.what << " " << i;
        }
        // The display shows the master time to the second.
        const std::string shown = localTime(window.model().master());
        EXPECT_EQ(std::string(panel.lastPictureInfo().time), shown.substr(11)) << move.what;
    }
    // The slider's steps are its track's pixels: the master time is where its value stands.
    EXPECT_EQ(window.model().master(),
              first + std::llround(6000.0 * position->getPos() / position->rangeMax()));

    // Play runs the clock until stop; controls of a single track are not offered.
    panel.command(ControlId::Play);
    EXPECT_TRUE(window.playing());
    EXPECT_EQ(panel.playMode(), ControlId::Play);
    panel.command(ControlId::Stop);
    EXPECT_FALSE(window.playing());
    for (const ControlId id : {ControlId::Eject, ControlId::EnterProcessing,
                               ControlId::CameraFilter, ControlId::FieldView}) {
        EXPECT_FALSE(panel.commandAvailable(id)) << static_cast<int>(id);
    }
    EXPECT_TRUE(panel.commandAvailable(ControlId::Search));
    EXPECT_FALSE(panel.slider(ControlId::ScaleSlider)->isEnabled());
}

TEST(CompareWindow, TheViewersKeysDriveTheMasterClock) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2, 4, 6}),
                                            writeTrack(folder, "two.trk", {1, 3, 5})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(startShown(window));
    const int64_t first = *window.model().firstMaster();
    const int64_t last = *window.model().lastMaster();
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int64_t master;
    };
    for (const Press& press :
         {Press{Qt::Key_End, Qt::NoModifier, last}, Press{Qt::Key_Home, Qt::NoModifier, first},
          Press{Qt::Key_Right, Qt::NoModifier, first + 1000},
          Press{Qt::Key_Left, Qt::NoModifier, first}}) {
        EXPECT_TRUE(pressKey(window, press.key, press.modifiers)) << press.key;
        EXPECT_EQ(window.model().master(), press.master) << press.key;
    }
    EXPECT_TRUE(pressKey(window, Qt::Key_Space));
    EXPECT_TRUE(window.playing());
    EXPECT_TRUE(pressKey(window, Qt::Key_Space));
    EXPECT_FALSE(window.playing());
    // The single track's commands have no track here: their keys are left to the window.
    EXPECT_FALSE(pressKey(window, Qt::Key_T));
    EXPECT_FALSE(pressKey(window, Qt::Key_P));
    EXPECT_EQ(window.panel().timelineWindow(), nullptr);

    // The window's keys act on the compare window, not on the panel's strip inside it.
    EXPECT_TRUE(pressKey(window, Qt::Key_F11));
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(pressKey(window, Qt::Key_F11));
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(pressKey(window, Qt::Key_Q, Qt::ControlModifier));
    EXPECT_FALSE(window.isVisible());
}

TEST(CompareWindow, ThePanelsContextMenuIsTheWindowsOwn) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2}),
                                            writeTrack(folder, "two.trk", {1, 3})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(startShown(window));
    QStringList offered;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                offered << action->text();
            }
            menu->close();
        }
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                            window.panel().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&window.panel(), &click);
    const auto text = [](const char* key) { return platform::qt::fromAnsi(lookupText(key)); };
    EXPECT_TRUE(offered.contains(text("menu-video")))
        << offered.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(offered.contains(text("menu-timeline")));
    EXPECT_FALSE(offered.contains(text("menu-open")));
}

TEST(CompareWindow, ADamagedPictureIsMarkedAndNeverShownAsAnother) {
    const QTemporaryDir folder;
    // Pictures 200 ms apart; position 1 is rejected, 2 and 3 a frame whose second field is cut.
    const std::vector<std::string> paths = {
        clitest::writeDamagedTrack(folder.path().toStdString(), true),
        writeTrack(folder, "two.trk", {0})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(startShown(window));
    const auto damagedShown = [&] {
        return window.tile(0).caption().contains(QStringLiteral("Damaged"));
    };
    std::vector<std::pair<int32_t, bool>> seen;
    window.panel().command(ControlId::First);
    for (int step = 0; step < 8; ++step) {
        const std::optional<int32_t> asked = window.tile(0).requestedPosition();
        if (asked) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs));
            seen.emplace_back(*asked, damagedShown());
            const SheetTile part = const_cast<CompareTile&>(window.tile(0)).sheetPart();
            // The rejected picture has no pixels: its cell stays black under its own data.
            EXPECT_EQ(part.picture.has_value(), *asked != 1) << *asked;
            EXPECT_TRUE(part.lines.join(QLatin1Char(' '))
                            .contains(QStringLiteral("Position %1").arg(*asked)));
        }
        const int64_t before = window.model().master();
        window.panel().command(ControlId::StepForward);
        if (window.model().master() == before) {
            break;
        }
    }
    // Frame view joins the field pair at 2 and 3: the frame shows at 2 (and at 3), its
    // second field damaged.
    ASSERT_GE(seen.size(), 4u);
    for (const auto& [picture, damaged] : seen) {
        EXPECT_EQ(damaged, picture == 1 || picture == 2 || picture == 3) << picture;
    }
}

TEST(CompareVideo, ARangeBecomesOneFramePerMasterStepEachTheGridSheet) {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = {writeTrack(folder, "one.trk", {0, 2, 4, 6}),
                                            writeTrack(folder, "two.trk", {1, 3, 2}, 1)};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(window.start());
    window.setOffset(1, 1000);
    const int64_t first = *window.model().firstMaster();
    // From 1 s to 4 s on the master clock: the steps at 2, 3 and 4 s.
    CompareVideoJob job{paths, window.model(), first + 1000, first + 4000, {}, "test", {}, {}};
    job.choice.path = QDir(folder.path()).filePath(QStringLiteral("grid.mkv")).toStdString();
    EXPECT_EQ(compareFrames(job.model, job.fromMs, job.toMs).size(), 3u);
    // On a thread of its own, as the window runs it.
    video::RangeExportResult result;
    std::thread([&] { result = exportCompareVideo(job); }).join();
    ASSERT_EQ(result.status, video::RangeExportResult::Status::Written) << result.error;
    ASSERT_EQ(result.frames.size(), 3u);
    EXPECT_EQ(result.frames[1].timeMs, 1000); // 3 s after 2 s: master time, never invented
    EXPECT_EQ(result.frames[2].timeMs, 2000);

    const clitest::CliResult raw =
        clitest::runShell("ffmpeg -v error -i " + job.choice.path +
                          " -map 0:v -vsync passthrough -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(raw.status, 0) << raw.err;
    const size_t frameBytes = static_cast<size_t>(result.width) * result.height * 3;
    ASSERT_EQ(raw.out.size(), 3 * frameBytes);

    // The second frame is the sheet the window makes at 3 s.
    window.setMaster(first + 3000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs));
    const QImage sheet = window.sheet().convertToFormat(QImage::Format_BGR888);
    ASSERT_EQ(sheet.width(), result.width);
    ASSERT_EQ(sheet.height(), result.height);
    size_t differing = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        differing +=
            std::memcmp(sheet.constScanLine(y),
                        raw.out.data() + frameBytes + static_cast<size_t>(y) * result.width * 3,
                        static_cast<size_t>(result.width) * 3) != 0;
    }
    EXPECT_EQ(differing, 0u);

    const nlohmann::json record =
        nlohmann::json::parse(clitest::readText(job.choice.path + ".json"));
    ASSERT_EQ(record["frames"].size(), 3u);
    EXPECT_EQ(record["tracks"][1]["offsetMs"], 1000);
    EXPECT_EQ(record["frames"][1]["tiles"][1]["position"], 2); // stamped after the clock went back
    EXPECT_EQ(record["frames"][1]["timeMs"], 1000);
}

TEST(CompareVideo, ItsRecordNamesEachTilesOwnTimeAndDamage) {
    const QTemporaryDir folder;
    // The same damaged track twice, pictures 200 ms apart: position 1 rejected, 2 and 3 a
    // frame whose second field is cut.
    const std::string damaged = clitest::writeDamagedTrack(folder.path().toStdString(), true);
    const std::vector<std::string> paths = {damaged, damaged};
    const tracksync::SyncModel model(readTimes(paths));
    CompareVideoJob job{paths, model, *model.firstMaster(), *model.lastMaster(), {}, "test",
                        {},    {}};
    job.choice.path = QDir(folder.path()).filePath(QStringLiteral("grid.mkv")).toStdString();
    const video::RangeExportResult result = exportCompareVideo(job);
    ASSERT_EQ(result.status, video::RangeExportResult::Status::Written) << result.error;
    ASSERT_EQ(result.frames.size(), 4u); // 0, 200, 400 (with its second field) and 800 ms
    EXPECT_EQ(result.damaged, 2);        // the cut frame, once per track
    EXPECT_EQ(result.unreadable.size(), 2u);

    const nlohmann::json record =
        nlohmann::json::parse(clitest::readText(job.choice.path + ".json"));
    for (size_t track = 0; track < 2; ++track) {
        for (int32_t position = 0; position < 3; ++position) {
            const nlohmann::json& tile = record["frames"][position]["tiles"][track];
            EXPECT_EQ(tile["track"], track + 1);
            EXPECT_EQ(tile["position"], position);
            EXPECT_EQ(tile["damaged"], position != 0) << position;
            ASSERT_TRUE(tile["recorded"].is_string());
            EXPECT_TRUE(tile["recorded"].get<std::string>().ends_with(position == 0   ? ".000"
                                                                      : position == 1 ? ".200"
                                                                                      : ".400"))
                << tile["recorded"];
        }
    }
    EXPECT_EQ(record["damaged"],
              nlohmann::json::parse(R"([{"track":1,"position":2},{"track":2,"position":2}])"));
    ASSERT_EQ(record["unreadable"].size(), 2u);
    for (size_t track = 0; track < 2; ++track) {
        EXPECT_EQ(record["unreadable"][track]["track"], track + 1);
        EXPECT_EQ(record["unreadable"][track]["position"], 1);
        EXPECT_NE(record["unreadable"][track]["reason"].get<std::string>().find("rejected"),
                  std::string::npos);
    }
}

TEST(CompareWindow, ThePictureDueIsNeverCalledMissingNorGivenAnothersPixels) {
    const QTemporaryDir folder;
    // Track one: at 0 s a wide picture, at 1 s a narrow one, at 2 s a payload that is no JPEG.
    const testkit::Bytes wide = testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 90);
    const testkit::Bytes narrow = testkit::encodeJpeg(testkit::colourBarsRgb(32, 32), 32, 32, 90);
    const testkit::Bytes junk(2000, 0x5A);
    const std::vector<std::string> paths = {
        writeTrack(folder, "one.trk", {0, 1, 2}, -1, {wide, narrow, junk}),
        writeTrack(folder, "two.trk", {0, 1, 2})};
    testkit::MemorySettingsStore settings;
    CompareWindow window(paths, readTimes(paths), settings);
    ASSERT_TRUE(startShown(window));
    auto& tile = const_cast<CompareTile&>(window.tile(0));
    const int64_t first = *window.model().firstMaster();
    const auto caption = [](const SheetTile& part) { return part.lines.join(QLatin1Char(' ')); };

    // Requests 0, 1, 0 with no events between them: the caption still names 0 while the
    // engine holds 1's picture. Whenever the sheet has pixels, they are those of the position
    // its caption names.
    for (int round = 0; round < 10; ++round) {
        window.setMaster(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tilesShowWhatTheyAskFor(window); }, kPatienceMs));
        window.setMaster(first + 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 10));
        window.setMaster(first);
        const SheetTile part = tile.sheetPart();
        if (part.picture) {
            const bool wideShown = part.picture->width() == 64;
            EXPECT_TRUE(
                caption(part).contains(QStringLiteral("Position %1").arg(wideShown ? 0 : 1)))
                << caption(part).toStdString();
        }
        EXPECT_FALSE(caption(part).contains(QStringLiteral("No picture at this time")));
    }
    // Once the engine is back on 0, its own picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile.sheetPart().picture.has_value(); }, kPatienceMs));
    EXPECT_EQ(tile.sheetPart().picture->width(), 64);

    // The picture at 2 s cannot be read: the sheet says so, not that there is no picture.
    window.setMaster(first + 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tile(1).shownPosition() == 2; }, kPatienceMs));
    QTest::qWait(300);
    const SheetTile part = tile.sheetPart();
    EXPECT_FALSE(part.picture.has_value());
    EXPECT_TRUE(caption(part).contains(QStringLiteral("can't be read")))
        << caption(part).toStdString();
    // Before a track's first picture there is none at this time.
    window.setMaster(first - 1000);
    EXPECT_TRUE(caption(tile.sheetPart()).contains(QStringLiteral("No picture at this time")));
}
