// Speed of the timeline on a track of 100 000 pictures: the header pass of the index (the
// goal is under 1 s) beside its checksum pass (the goal: as fast as verify), the model a
// snapshot becomes, and one paint of the window at 1600 x 400 pixels for the whole recording,
// an hour, a minute and a second, with and without the checksums (the goal is under 16 ms at
// any zoom).
#include "evidence/qt/timeline_painter.h"
#include "evidence/timeline_model.h"
#include "large_track.h"
#include "qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

namespace {

constexpr int kPictures = 100000;

struct Indexed {
    TrackIndex index;
    std::vector<Anomaly> anomalies;
    TimelineModel model;
    TimelineModel headersOnly; // before the checksums: every picture drawn pale as well
};
std::unique_ptr<Indexed> indexed;

const Indexed& indexedTrack() {
    if (!indexed) {
        indexed = std::make_unique<Indexed>();
        CLocalTrackAccessOrlo reader;
        reader.setSalvage(true);
        reader.open(writeLargeTrack(kPictures));
        IndexRange range;
        range.to = 0x7FFFFFFF;
        indexed->index.build(reader, range, {}, [] {
            indexed->headersOnly = TimelineModel(indexed->index, findAnomalies(indexed->index));
        });
        indexed->anomalies = findAnomalies(indexed->index);
        indexed->model = TimelineModel(indexed->index, indexed->anomalies);
    }
    return *indexed;
}

// Times the header pass (up to the hook between the passes); the checksum pass that follows
// is a counter of its own.
void BM_IndexPasses100k(benchmark::State& state) {
    const std::string path = writeLargeTrack(kPictures);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        CLocalTrackAccessOrlo reader;
        reader.setSalvage(true);
        if (!reader.open(path)) {
            state.SkipWithError("the track does not open");
            return;
        }
        IndexRange range;
        range.to = 0x7FFFFFFF;
        TrackIndex index;
        const Clock::time_point start = Clock::now();
        Clock::time_point headers;
        index.build(reader, range, {}, [&] { headers = Clock::now(); });
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(headers - start).count());
        state.counters["checksum_ms"] =
            std::chrono::duration<double, std::milli>(end - headers).count();
        state.counters["pictures"] = static_cast<double>(index.entries().size());
    }
}
BENCHMARK(BM_IndexPasses100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ModelOfSnapshot100k(benchmark::State& state) {
    const Indexed& track = indexedTrack();
    for (auto _ : state) {
        const TimelineModel model(track.index, track.anomalies);
        benchmark::DoNotOptimize(model.rows().data());
    }
}
BENCHMARK(BM_ModelOfSnapshot100k)->Unit(benchmark::kMillisecond);

// The arguments: the visible span in seconds (0: the whole recording), and 1 before the
// checksums are in.
void BM_PaintWindow100k(benchmark::State& state) {
    const Indexed& track = indexedTrack();
    const TimelineModel& model = state.range(1) != 0 ? track.headersOnly : track.model;
    TimelineView view = TimelineView::whole(model);
    if (state.range(0) > 0) {
        const double middle = (view.fromMs + view.toMs) / 2;
        const double half = static_cast<double>(state.range(0)) * 500.0;
        view = {middle - half, middle + half};
    }
    QImage image(1600, 400, QImage::Format_RGB32);
    const TimelineStyle style{Language::English, 18, true, kPictures / 2};
    for (auto _ : state) {
        QPainter painter(&image);
        paintTimeline(painter, QRectF(0, 0, 1600, 400), model, view, style);
    }
}
BENCHMARK(BM_PaintWindow100k)
    ->ArgsProduct({{0, 3600, 60, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

void releaseBenchFixtures() {
    indexed.reset();
}
