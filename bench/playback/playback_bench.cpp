// Pictures shown per second while the engine plays a track at delay 0, beside the rate at
// which the reader alone reads and decodes the same pictures and the cost of presenting one.
#include "engine/player.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/recording_window.h"
#include "testkit/track_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t kPictures = 100;
// JPEG pictures are single video fields, shown at double height.
constexpr int kWidth = 720;
constexpr int kHeight = 288;

// A wrapped ring of full-width JPEG fields with early headers, written once per run.
const std::string& trackPath() {
    static const std::string path = [] {
        const testkit::Bytes jpeg =
            testkit::encodeJpeg(testkit::colourBarsRgb(kWidth, kHeight), kWidth, kHeight, 90);
        testkit::TrackBuilder track(
            {.slotSizeKiB = 256, .slotCount = kPictures, .writeIndex = 0, .wrapped = true});
        for (uint32_t i = 0; i < kPictures; ++i) {
            testkit::EarlyHeaderSpec spec;
            spec.pictureNumber = i + 1;
            spec.firstPictureNumber = 1;
            spec.lastPictureNumber = kPictures;
            spec.second = static_cast<int>(i % 60);
            spec.minute = static_cast<int>(i / 60);
            track.setRecord(
                i, testkit::pictureRecord(testkit::earlyHeader(spec), jpeg, track.slotSize()));
        }
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("vidoria_bench_" + std::to_string(::getpid()) + ".trk"))
                                     .string();
        testkit::writeFile(file, track.bytes());
        std::atexit([] { std::filesystem::remove(trackPath()); });
        return file;
    }();
    return path;
}

bool hasMessage(const std::vector<platform::PostedMessage>& all, uint32_t message) {
    for (const platform::PostedMessage& m : all) {
        if (m.message == message) {
            return true;
        }
    }
    return false;
}

void waitIdle(CPlayer& player) {
    for (;;) {
        const PlayerStatus s = player.status();
        if (s.continuing == PlayerCode::Nothing && s.queued == 0) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// An engine drawing into a window of the given size, with the benchmark track open; skips the
// benchmark when that fails.
struct OpenEngine {
    testkit::RecordingWindow video;
    testkit::RecordingWindow panel{0, 0};
    CPlayer player; // destroyed first: it stops its worker before the windows go
    bool ready = false;

    OpenEngine(benchmark::State& state, int32_t width, int32_t height) : video(width, height) {
        ready = player.startPlayer(&video, &panel) && player.openTrack(trackPath());
        if (!ready) {
            state.SkipWithError("engine or track not ready");
        }
    }
};

// The whole engine: play from the first picture to the end, at delay 0.
void playing(benchmark::State& state) {
    OpenEngine engine(state, kWidth, 2 * kHeight);
    if (!engine.ready) {
        return;
    }
    CPlayer& player = engine.player;
    testkit::RecordingWindow& panel = engine.panel;
    for (auto _ : state) {
        state.PauseTiming();
        player.request(PanelButton::First);
        waitIdle(player);
        panel.clearMessages();
        state.ResumeTiming();
        player.request(PanelButton::Play);
        panel.waitFor([](const auto& all) { return hasMessage(all, UM_BOUNDARY); },
                      std::chrono::minutes(5));
    }
    state.counters["pictures/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (kPictures - 1), benchmark::Counter::kIsRate);
}
BENCHMARK(playing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reader alone: read, check and decode the same pictures.
void decodeOnly(benchmark::State& state) {
    CLocalTrackAccessOrlo reader;
    if (!reader.initialize() || !reader.open(trackPath())) {
        state.SkipWithError("track not ready");
        return;
    }
    for (auto _ : state) {
        reader.moveTo(0, true);
        for (uint32_t i = 1; i < kPictures; ++i) {
            benchmark::DoNotOptimize(reader.move(1, true));
        }
    }
    state.counters["pictures/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPictures, benchmark::Counter::kIsRate);
}
BENCHMARK(decodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Presenting the shown field once, at double height and enlarged to twice that.
void present(benchmark::State& state) {
    OpenEngine engine(state, static_cast<int32_t>(state.range(0)),
                      static_cast<int32_t>(state.range(1)));
    if (!engine.ready) {
        return;
    }
    CPlayer& player = engine.player;
    player.request(PanelButton::First);
    waitIdle(player);
    for (auto _ : state) {
        player.present();
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(present)->Args({kWidth, 2 * kHeight})->Args({2 * kWidth, 4 * kHeight});

// What the panel waits for when it queues a command while the engine plays at the delay given
// (0 or 1000 ms): the time of each request, its longest reported as longest_us. Requests come
// every millisecond; at delay 1000 the queue fills and later ones are dropped, which is the
// same short queue operation.
void requestWhilePlaying(benchmark::State& state) {
    OpenEngine engine(state, kWidth, 2 * kHeight);
    if (!engine.ready) {
        return;
    }
    CPlayer& player = engine.player;
    player.setDelay(static_cast<int>(state.range(0)));
    player.request(PanelButton::Play);
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(player.request(PanelButton::Repaint));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
        state.SetIterationTime(took.count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.counters["longest_us"] = longest * 1e6;
}
BENCHMARK(requestWhilePlaying)
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
