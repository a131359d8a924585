// The control panel's paints: a display update (the posted picture information to the end of
// the display's repaint), one step of a slider drag (the mouse move to the end of the slider's
// repaint) and the whole panel.
#include "app/main_frame.h"
#include "engine/player_command.h"
#include "panel/qt/control_panel.h"
#include "panel/qt/skin_slider.h"
#include "platform/settings_store.h"
#include "testkit/demo_tracks.h"
#include "testkit/memory_settings_store.h"

#include "../qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Members are destroyed in reverse order, so the frame goes first, while the settings it was given
// and the folder with its track still exist. The panel pointer is borrowed from the frame and is
// valid only as long as the frame is.
struct Viewer {
    Viewer() {
        path = folder.filePath("bench.trk").toStdString();
        testkit::DemoTrackSpec spec;
        spec.pictures = 4;
        testkit::writeDemoTrackFile(spec, path);
        frame = std::make_unique<CMainFrame>(settings, CControlPanel::Placement::OwnWindow,
                                             Language::English);
        panel = &frame->panel();
        frame->setCommandLine(path);
        frame->loadFrame();
        frame->show();
        // Loading goes on while events are processed, so the wait covers both the exposed window
        // and the arrival of picture 0, the latter for up to 20 seconds. A timeout is only
        // reported; the benchmarks still run.
        const bool ready =
            QTest::qWaitForWindowExposed(panel) &&
            QTest::qWaitFor([&] { return panel->lastPictureInfo().index == 0; }, 20000);
        if (!ready) {
            std::fprintf(stderr, "bench_panel_qt: the panel did not show the track\n");
        }
    }

    QTemporaryDir folder;
    std::string path;
    testkit::MemorySettingsStore settings;
    CControlPanel* panel = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

// Held in a pointer rather than a function's static object, so that releaseBenchFixtures can
// destroy the widgets at a chosen moment; Qt widgets need a living QApplication.
std::unique_ptr<Viewer> theViewer;

Viewer& viewer() {
    if (!theViewer) {
        theViewer = std::make_unique<Viewer>();
    }
    return *theViewer;
}

void displayUpdate(benchmark::State& state) {
    Viewer& v = viewer();
    // A copy of the shown record in which only the time changes: frame 125 gives 08:02:05. Each
    // update therefore brings a new text to draw.
    PictureInfo info = v.panel->lastPictureInfo();
    int frame = 0;
    for (auto _ : state) {
        std::snprintf(info.time, sizeof info.time, "08:%02d:%02d", frame / 60 % 60, frame % 60);
        ++frame;
        v.panel->engineMessages().post({UM_PICTUREINFO, 0, 0, info});
        QCoreApplication::processEvents(); // delivery, then the display's repaint
    }
}
BENCHMARK(displayUpdate)->Unit(benchmark::kMicrosecond);

void sliderDragStep(benchmark::State& state) {
    Viewer& v = viewer();
    CSkinSlider* slider = v.panel->slider(ControlId::DelaySlider);
    // The button stays down for the whole loop, which makes each move a drag step; the release
    // comes after the timing.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, 9));
    int x = 20;
    for (auto _ : state) {
        // Alternating between 20 and 80 makes each move a real change of position.
        x = x == 20 ? 80 : 20;
        QTest::mouseMove(slider, QPoint(x, 9));
        // repaint draws at once, whereas update would only queue the painting for the event loop.
        slider->repaint();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, 9));
    // Handles what the drag left queued, so that it does not fall into the next benchmark's time.
    QCoreApplication::processEvents();
}
BENCHMARK(sliderDragStep)->Unit(benchmark::kMicrosecond);

void wholePanel(benchmark::State& state) {
    Viewer& v = viewer();
    for (auto _ : state) {
        v.panel->repaint();
    }
}
BENCHMARK(wholePanel)->Unit(benchmark::kMicrosecond);

} // namespace

void releaseBenchFixtures() {
    // Does nothing if no benchmark asked for the viewer, as when a filter selects none of them.
    theViewer.reset();
}
