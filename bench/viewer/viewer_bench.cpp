// From the engine's present to the end of the video window's paint handler: the stretch into
// the back buffer, the queued repaint (painted as soon as it arrives) and the copy to the
// window, for a 684 x 568 picture shown in windows of four sizes. BM_CopyBackBuffer copies a
// 720 x 576 back buffer's bytes once, the floor that the present is read against in the same
// run; BM_Stretch is the stretch alone per level of row kernels and window size; paintOnly the
// paint handler alone.
//
// Offscreen, pinned to two cores (taskset -c 4,5), medians of five on a machine shared with
// other builds (load 4-8), as ratios to BM_CopyBackBuffer (45-51 us): PresentToPaint 720x576
// 3.0-3.9 x (3.0-3.2 x in the quietest runs), 684x568 2.4-3.5 x, 360x288 1.2-1.6 x;
// Stretch/avx2 720x576 1.6-2.1 x, 684x568 1.2-1.9 x, 360x288 0.8-1.1 x; paintOnly 1.2-1.3 x.
// Under Xvfb (QT_QPA_PLATFORM=xcb) the paint copies into the X server's shared segment (about
// 2 x a memcpy there) and waits for the server to have taken the previous picture, so
// back-to-back presents measure the server too: PresentToPaint 720x576 10-13 x in wall time,
// 7-8.5 x in the process's own CPU time.
#include "engine/player.h"
#include "platform/qt/message_window.h"
#include "platform/qt/video_surface.h"
#include "platform/stretch.h"
#include "platform/stretch_kernels.h"
#include "testkit/demo_tracks.h"

#include "../qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the event loop until the condition holds.
template <typename Condition> void processEventsUntil(Condition condition) {
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

struct Viewer {
    Viewer() {
        path = folder.filePath("bench.trk").toStdString();
        testkit::DemoTrackSpec spec;
        spec.pictures = 2;
        testkit::writeDemoTrackFile(spec, path);
        surface.resize(720, 576);
        surface.show();
        processEventsUntil([&] { return surface.paintCount() > 0; });
        player.startPlayer(&surface, &messages);
        player.openTrack(path);
        player.request(PanelButton::First);
        processEventsUntil([&] {
            const PlayerStatus status = player.status();
            return status.hasPicture && status.queued == 0 &&
                   status.continuing == PlayerCode::Nothing;
        });
    }

    QTemporaryDir folder;
    std::string path;
    platform::qt::VideoSurface surface;
    platform::qt::MessageWindow messages;
    CPlayer player;
};

// Made on first use and destroyed before the application object.
std::unique_ptr<Viewer> theViewer;

Viewer& viewer() {
    if (!theViewer) {
        theViewer = std::make_unique<Viewer>();
    }
    return *theViewer;
}

void presentToPaint(benchmark::State& state, int width, int height) {
    Viewer& v = viewer();
    v.surface.resize(width, height);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int paints = v.surface.paintCount();
        const auto start = std::chrono::steady_clock::now();
        v.player.present();
        processEventsUntil([&] { return v.surface.paintCount() != paints; });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// A memcpy of the bytes of a 32-bit back buffer of the window's size.
void copyBackBuffer(benchmark::State& state, int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    std::vector<uint8_t> from(bytes, 0x40);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The stretch alone with the row kernels of one level: the demo picture's 684 x 568 pixels
// (rows of 720) onto a block of 32-bit pixels of the window's size.
void stretchOnly(benchmark::State& state, platform::StretchLevel level, int width, int height) {
    const platform::StretchKernels* kernels = platform::stretchKernels(level);
    if (kernels == nullptr) {
        state.SkipWithError("the processor lacks this level");
        return;
    }
    platform::BitmapInfoHeader header;
    header.width = 720;
    header.height = 568;
    std::vector<uint8_t> bits(static_cast<size_t>(platform::dibStride(720, 24)) * 568, 0x40);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const platform::PixelTarget target{pixels.data(), width, height, static_cast<size_t>(width) * 4,
                                       platform::TargetFormat::Rgb32};
    for (auto _ : state) {
        platform::stretchDib(target, {0, 0, width, height}, {0, 0, 684, 568}, header, bits.data(),
                             bits.size(), *kernels);
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    // 684 x 568 is the demo picture's own size: shown one to one, as in a window sized to it.
    constexpr int kSizes[][2] = {{720, 576}, {684, 568}, {360, 288}, {1440, 1152}};
    for (const auto& size : kSizes) {
        const std::string suffix = "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
        benchmark::RegisterBenchmark(("BM_PresentToPaint" + suffix).c_str(), presentToPaint,
                                     size[0], size[1])
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_CopyBackBuffer/720x576", copyBackBuffer, 720, 576)
        ->Unit(benchmark::kMicrosecond);
    constexpr std::pair<const char*, platform::StretchLevel> kLevels[] = {
        {"plain", platform::StretchLevel::Plain},
        {"ssse3", platform::StretchLevel::Ssse3},
        {"avx2", platform::StretchLevel::Avx2}};
    for (const auto& [name, level] : kLevels) {
        for (const auto& size : kSizes) {
            const std::string suffix =
                "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
            benchmark::RegisterBenchmark((std::string("BM_Stretch/") + name + suffix).c_str(),
                                         stretchOnly, level, size[0], size[1])
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

// The paint handler alone: copying the back buffer to the window.
void paintOnly(benchmark::State& state) {
    Viewer& v = viewer();
    v.surface.resize(720, 576);
    QCoreApplication::processEvents();
    v.player.present();
    for (auto _ : state) {
        v.surface.repaint();
    }
}
BENCHMARK(paintOnly)->Unit(benchmark::kMicrosecond);

} // namespace

void releaseBenchFixtures() {
    theViewer.reset();
}
