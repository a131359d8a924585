/*
 * Checks how the command line becomes a path or a start request, which texts the language selects,
 * how a window placement is restored and saved, and how CVideoView turns mouse input into signals.
 * The table-driven command-line tests put a program name in front of each row's arguments, as main
 * receives them. The placement tests use an in-memory settings store, so no row sees what another
 * one saved. The view tests share a fixture that shows a real widget, sends it synthetic mouse
 * events and collects its signals in two vectors.
 */
#include "app/command_line.h"
#include "app/video_view.h"
#include "app/viewer_app.h"
#include "panel/qt/shortcuts_dialog.h"
#include "panel/qt/window_placement.h"
#include "testkit/memory_settings_store.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using platform::Setting;

// The arguments are joined with single blanks before the quotes are removed, so a path split by
// the shell comes back whole: "/my", "tracks/day" and "one.trk" give "/my tracks/day one.trk".
// Quotes vanish wherever they stand, not just at the ends.
TEST(CommandLine, IsTheWholeLineWithoutQuotes) {
    struct Case {
        std::vector<const char*> arguments;
        const char* path;
    };
    const Case cases[] = {
        {{}, ""},
        {{"/tracks/a.trk"}, "/tracks/a.trk"},
        // A quoted path with blanks, as a launcher passes it, and the same path unquoted.
        {{"\"/my tracks/day one.trk\""}, "/my tracks/day one.trk"},
        {{"/my", "tracks/day", "one.trk"}, "/my tracks/day one.trk"},
        // Two quoted paths make one path with the blank between them kept.
        {{"\"/a b.trk\"", "\"/c d.trk\""}, "/a b.trk /c d.trk"},
        {{"x\"\"y"}, "xy"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vidoria"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(withoutQuotes(joinedCommandLine(static_cast<int>(argv.size()), argv.data())),
                  c.path);
    }
}

// An option counts only as the sole argument and in its exact spelling. With anything beside it,
// in quotes or in capitals, it is taken as part of a track path, so that a file named "--help
// me.trk" can still be opened.
TEST(CommandLine, AsksForHelpOrVersionOnlyWhenTheOptionStandsAlone) {
    struct Case {
        std::vector<const char*> arguments;
        StartRequest request;
    };
    const Case cases[] = {
        {{"--help"}, StartRequest::ShowHelp},
        {{"--version"}, StartRequest::ShowVersion},
        {{}, StartRequest::OpenTrack},
        {{"--help", "me.trk"}, StartRequest::OpenTrack},
        {{"/tracks/a.trk", "--version"}, StartRequest::OpenTrack},
        {{"\"--help\""}, StartRequest::OpenTrack},
        {{"-h"}, StartRequest::OpenTrack},
        {{"--HELP"}, StartRequest::OpenTrack},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vidoria"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // The message prints the first argument, which the row without arguments does not have,
        // hence the test for empty.
        EXPECT_EQ(startRequest(static_cast<int>(argv.size()), argv.data()), c.request)
            << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

// Empty display variables count like unset ones. A platform name that needs no display is enough
// by itself, also as one entry of a list ("wayland;offscreen") or with options after a colon,
// whereas "xcb" and "wayland" still need a display variable.
TEST(CommandLine, WindowSystemIsMissingOnlyWithoutDisplayForX11OrWayland) {
    struct Case {
        std::vector<const char*> arguments;
        DisplayEnvironment environment;
        bool available;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{}, {"", "", ""}, false},
        {{}, {":0", nullptr, nullptr}, true},
        {{}, {nullptr, "wayland-0", nullptr}, true},
        {{}, {nullptr, nullptr, "xcb"}, false},
        {{}, {nullptr, nullptr, "wayland;xcb"}, false},
        {{}, {nullptr, nullptr, "offscreen"}, true},
        {{}, {nullptr, nullptr, "offscreen:fontengine=freetype"}, true},
        {{}, {nullptr, nullptr, "wayland;offscreen"}, true},
        {{"-platform", "offscreen", "a.trk"}, {}, true},
        {{"--platform", "vnc"}, {}, true},
        // The argument wins over the variable; a trailing -platform names nothing.
        {{"-platform", "xcb"}, {nullptr, nullptr, "offscreen"}, false},
        {{"a.trk", "-platform"}, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vidoria"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // The platform may be a null pointer, which must not be streamed as a string, so the
        // message shows a dash instead.
        EXPECT_EQ(windowSystemAvailable(static_cast<int>(argv.size()), argv.data(), c.environment),
                  c.available)
            << (c.environment.platform ? c.environment.platform : "-") << " "
            << (c.arguments.empty() ? "" : c.arguments[0]);
    }
    // The message for a missing display has to mention X11 in each of the three languages.
    for (Language language : {Language::German, Language::English, Language::French}) {
        EXPECT_NE(std::string(lookupTextIn("no-display", language)).find("X11"), std::string::npos);
    }
}

TEST(CommandLine, HelpNamesBothOptionsInEveryLanguage) {
    // The help text is the chosen language's; every row it uses exists in all three.
    const std::string help = helpText();
    // The options form a column: two blanks of indent, then a field of eleven characters. "--help"
    // is padded with five blanks and "--version" with two, so the descriptions line up.
    EXPECT_NE(help.find("vidoria ["), std::string::npos) << help;
    EXPECT_NE(help.find("  --help     "), std::string::npos) << help;
    EXPECT_NE(help.find("  --version  "), std::string::npos) << help;
    for (const char* key : {"help-usage", "help-help", "help-version"}) {
        for (Language language : {Language::German, Language::English, Language::French}) {
            // Getting the key itself back is treated as a missing row.
            EXPECT_NE(lookupTextIn(key, language), key) << key;
        }
    }
}

// Runs once per language (see CMakeLists.txt): the toolkit's own buttons and dialogs speak the
// language the text table chose.
TEST(ToolkitTexts, FollowTheChosenLanguage) {
    // The application is initialised before any widget below is built, and the expected texts are
    // picked after that, from the language then in force.
    CViewerApp viewer("");
    ASSERT_TRUE(viewer.initInstance());
    struct Expected {
        const char* cancel;
        const char* fileName;
        const char* undoAllKey; // as the keyboard shortcuts name it
    };
    // The last branch serves English and is also the fallback for anything that is neither German
    // nor French.
    const Expected expected = chosenLanguage() == Language::German
                                  ? Expected{"Abbrechen", "Dateiname:", "Strg+Umschalt+Z"}
                              : chosenLanguage() == Language::French
                                  ? Expected{"Annuler", "Nom de fichier :", "Ctrl+Maj+Z"}
                                  : Expected{"Cancel", "File name:", "Ctrl+Shift+Z"};
    QMessageBox box;
    // Button texts may carry an ampersand that marks the shortcut letter; it is removed so that
    // only the word is compared.
    EXPECT_EQ(box.addButton(QMessageBox::Cancel)->text().remove(u'&').toStdString(),
              expected.cancel);

    QFileDialog dialog;
    // Only the toolkit's own dialog has child labels to search; a native one would be drawn by the
    // desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    // Gathers the texts of all labels, so the check depends neither on object names nor on the
    // layout, and a failure can print what was found.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text().remove(u'&');
    }
    EXPECT_TRUE(labels.contains(QString::fromUtf8(expected.fileName)))
        << labels.join(u'|').toStdString();

    CShortcutsDlg keys(nullptr);
    QStringList names;
    for (const QLabel* label : keys.findChildren<QLabel*>()) {
        names << label->text();
    }
    EXPECT_TRUE(names.contains(QString::fromUtf8(expected.undoAllKey)))
        << names.join(u'|').toStdString();
}

// takeLeadingOption changes argc and argv in place, so the path is joined from what it leaves
// behind. For "--single-window /tracks/a.trk" argc goes from 3 to 2 and argv[2] is then the null
// terminator.
TEST(CommandLine, SingleWindowIsTakenOnlyAsTheFirstArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool taken;
        const char* rest;
    };
    const Case cases[] = {
        {{"--single-window", "/tracks/a.trk"}, true, "/tracks/a.trk"},
        {{"--single-window"}, true, ""},
        // Later on it is part of the path; alone the program name is left.
        {{"/tracks/--single-window"}, false, "/tracks/--single-window"},
        {{"/my", "--single-window"}, false, "/my --single-window"},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        // The strings own the characters that argv points to. All of them are inserted before the
        // first pointer is taken, because growing the vector later could move them.
        std::vector<std::string> storage{"vidoria"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : storage) {
            argv.push_back(argument.data());
        }
        // Ends the array the way main's argv ends. argc comes from storage and so does not count
        // this entry.
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        EXPECT_EQ(takeLeadingOption(argc, argv.data(), "--single-window"), c.taken);
        EXPECT_EQ(joinedCommandLine(argc, argv.data()), c.rest);
        EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
    }
}

namespace {

// The video window's placement: a rectangle off every screen is moved onto the primary one.
SavedPlacement framePlacement(platform::SettingsStore& settings) {
    // Only the first of the four edge settings is named here; the tests below see left, top, right
    // and bottom all go through this placement.
    return {settings, Setting::ViewXPos, SavedPlacement::OffScreen::MovedOntoPrimary};
}

} // namespace

// Right and bottom are stored as exclusive edges: 100 to 900 is a width of 800. An unusable
// rectangle gives no placement at all, while an oversized or misplaced one is corrected. Moving
// onto the primary screen centres the window: 400 x 300 lands at ((1920 - 400) / 2, (1080 - 300) /
// 2) = (760, 390).
TEST(Placement, ComesFromTheSavedEdgesOrTheDefaultSize) {
    // The screens stand side by side, so x = 2000 lies 80 pixels into the second one.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect primary = screens[0];
    // The geometry is compared only when a placement comes back; for a row with positioned false,
    // the absence of one is the result.
    struct Case {
        const char* what;
        int left, top, right, bottom;
        bool positioned;
        QRect geometry;
    };
    // The row with 131 has a width of 31 and is refused for it. In the row with the extreme edges,
    // right minus left does not fit into 32 bits, so the width must be computed in a wider type.
    // The sliver row shows just 10 pixels of the window, which counts as off screen.
    const Case cases[] = {
        {"first start", 0, 0, 0, 0, false, QRect(0, 0, 696, 576)},
        {"saved rectangle", 100, 50, 900, 650, true, QRect(100, 50, 800, 600)},
        {"on the second screen", 2000, 10, 2400, 310, true, QRect(2000, 10, 400, 300)},
        {"right equal to left", 100, 50, 100, 650, false, QRect(0, 0, 696, 576)},
        {"bottom above top", 100, 650, 900, 50, false, QRect(0, 0, 696, 576)},
        {"below the smallest side", 100, 50, 131, 650, false, QRect(0, 0, 696, 576)},
        {"one pixel", 100, 50, 101, 51, false, QRect(0, 0, 696, 576)},
        // Sides longer than the screen the window lands on shrink to it.
        {"40000 x 40000", 0, 0, 40000, 40000, true, QRect(0, 0, 1920, 1080)},
        {"wider than the second screen", 2000, 10, 42000, 310, true, QRect(1920, 10, 1280, 300)},
        {"edges at the ends of the range", -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647,
         true, QRect(0, 0, 1920, 1080)},
        // A monitor unplugged since: the size stays, the window moves onto the primary screen.
        {"off every screen", 5000, 3000, 5400, 3300, true, QRect(760, 390, 400, 300)},
        {"off every screen and large", 5000, 3000, 45000, 43000, true, QRect(0, 0, 1920, 1080)},
        {"overlapping a screen by a sliver", -390, 50, 10, 650, true, QRect(760, 240, 400, 600)},
    };
    for (const Case& c : cases) {
        testkit::MemorySettingsStore settings;
        // The first-start row writes nothing, so the store really lacks the four settings instead
        // of holding zeros.
        if (c.right != 0 || c.bottom != 0) {
            settings.writeInt(Setting::ViewXPos, c.left);
            settings.writeInt(Setting::ViewYPos, c.top);
            settings.writeInt(Setting::ViewCXPos, c.right);
            settings.writeInt(Setting::ViewCYPos, c.bottom);
        }
        const std::optional<QRect> placement = framePlacement(settings).read(screens, primary);
        EXPECT_EQ(placement.has_value(), c.positioned) << c.what;
        if (placement) {
            EXPECT_EQ(*placement, c.geometry) << c.what;
        }
    }
}

TEST(Placement, SavesRightAndBottomEdges) {
    testkit::MemorySettingsStore settings;
    const QRect screen(0, 0, 1920, 1080);
    // The saved right edge is 30 + 696 = 726 and the bottom 40 + 576 = 616, one more than
    // QRect::right() and QRect::bottom() would return.
    framePlacement(settings).write(QRect(30, 40, 696, 576), {screen}, screen);
    // Only as it would be restored: a rectangle too small to hold a control leaves them.
    framePlacement(settings).write(QRect(30, 40, 10, 10), {screen}, screen);
    EXPECT_EQ(settings.readInt(Setting::ViewXPos, -1), 30);
    EXPECT_EQ(settings.readInt(Setting::ViewYPos, -1), 40);
    EXPECT_EQ(settings.readInt(Setting::ViewCXPos, -1), 726);
    EXPECT_EQ(settings.readInt(Setting::ViewCYPos, -1), 616);
}

// gtest builds a new fixture object for each test, so zooms and boxes start empty. The tests
// choose the tool with setTools, feed events through send or drag and then read the two vectors.
class VideoViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new CVideoView;
        // The zoom tool is the starting state; the rubber band tests switch to the other
        // combination themselves.
        view->setTools(true, false);
        QObject::connect(view, &CVideoView::zoomClicked, [this](int x, int y, bool zoomOut) {
            zooms.push_back({x, y, zoomOut});
        });
        QObject::connect(view, &CVideoView::blackboxDrawn,
                         [this](const platform::Rect& box) { boxes.push_back(box); });
        view->resize(320, 240);
        view->show();
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs and deletes the
        // view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    void TearDown() override { delete view; }

    // Follows Qt's convention for mouse events: a move names no causing button but lists the held
    // one, and a release names its button but no longer lists it as held. sendEvent delivers
    // before it returns, so the vectors can be checked at once.
    void send(QEvent::Type type, Qt::MouseButton button, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    // Moves twice before the release, first to the midpoint: from (40, 30) to (200, 150) it passes
    // (120, 90).
    void drag(QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, from);
        send(QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
        send(QEvent::MouseMove, Qt::LeftButton, to);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }

    // A logical point in the device pixels the engine measures.
    int device(int logical) const { return static_cast<int>(logical * view->pixelRatio()); }

    struct ZoomClick {
        int x = 0;
        int y = 0;
        bool zoomOut = false;
    };
    std::vector<ZoomClick> zooms;
    std::vector<platform::Rect> boxes;
    CVideoView* view = nullptr;
};

// All four drags span the same two corners, so each must report left 40, top 30, right 200 and
// bottom 150, scaled to device pixels.
TEST_F(VideoViewTest, ARubberBandFromAnyCornerGivesTheSameNormalisedRectangle) {
    view->setTools(false, true);
    const QPoint topLeft(40, 30);
    const QPoint bottomRight(200, 150);
    const QPoint topRight(200, 30);
    const QPoint bottomLeft(40, 150);
    drag(topLeft, bottomRight);
    drag(bottomRight, topLeft);
    drag(topRight, bottomLeft);
    drag(bottomLeft, topRight);
    const platform::Rect expected{device(40), device(30), device(200), device(150)};
    ASSERT_EQ(boxes.size(), 4u);
    for (const platform::Rect& box : boxes) {
        EXPECT_EQ(box.left, expected.left);
        EXPECT_EQ(box.top, expected.top);
        EXPECT_EQ(box.right, expected.right);
        EXPECT_EQ(box.bottom, expected.bottom);
    }
    EXPECT_TRUE(zooms.empty());
}

TEST_F(VideoViewTest, ARubberBandStopsAtTheEdgesAndEscapeCancelsIt) {
    view->setTools(false, true);
    // Ends outside the 320 x 240 view. The band is clamped to top 0 and to the full width as its
    // right edge.
    drag(QPoint(300, 200), QPoint(400, -50));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].top, 0);
    EXPECT_EQ(boxes[0].right, device(320));

    send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
    send(QEvent::MouseMove, Qt::LeftButton, QPoint(100, 100));
    QTest::keyClick(view, Qt::Key_Escape);
    // The release after Escape must not report a second box, so the count stays at one.
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(100, 100));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(VideoViewTest, TheBlackboxToolOutsideProcessingDoesNothing) {
    view->setTools(false, false);
    drag(QPoint(10, 10), QPoint(100, 100));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(zooms.empty());
}

// Runs with the tools set in SetUp. The left button zooms in, the right one zooms out, and the
// positions arrive multiplied by the pixel ratio.
TEST_F(VideoViewTest, ZoomClicksGoToThePanelInDevicePixels) {
    send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 60));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 60));
    send(QEvent::MouseButtonPress, Qt::RightButton, QPoint(70, 80));
    send(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(70, 80));
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(zooms[0].x, device(50));
    EXPECT_EQ(zooms[0].y, device(60));
    EXPECT_FALSE(zooms[0].zoomOut);
    EXPECT_EQ(zooms[1].x, device(70));
    EXPECT_TRUE(zooms[1].zoomOut);
}
