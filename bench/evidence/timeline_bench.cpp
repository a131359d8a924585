// Speed of the timeline on a track of 100 000 pictures of eight cameras: the header pass of the
// index (the goal is under 1 s) beside its checksum pass (the goal: as fast as verify), the model a
// snapshot becomes, and one paint of the window at 1600 x 400 pixels for the whole recording,
// an hour, a minute and a second, with and without the checksums (the goal is under 16 ms at
// any zoom).
#include "evidence/qt/timeline_painter.h"
#include "evidence/timeline_model.h"
#include "qt_bench_main.h"
#include "testkit/header_writer.h"
#include "testkit/track_writer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr int kPictures = 100000;

std::string trackPath() {
    return (std::filesystem::temp_directory_path() / "vidoria_bench_timeline.trk").string();
}

// 100 000 pictures of eight cameras in 1 KiB slots, one picture per camera every 2 s, with a
// camera silent for a while now and then and the clock set back once: rows, gaps and a jump
// to draw.
const std::string& timelineTrack() {
    static const std::string path = [] {
        const std::string out = trackPath();
        const testkit::Bytes head = testkit::trackHeadV5(
            {.slotSizeKiB = 1, .slotCount = kPictures, .writeIndex = 0, .wrapped = true});
        const testkit::Bytes data(300, 0x3C);
        std::ofstream file(out, std::ios::binary);
        file.write(reinterpret_cast<const char*>(head.data()),
                   static_cast<std::streamsize>(head.size()));
        for (int p = 0; p < kPictures; ++p) {
            testkit::TypedHeaderSpec spec;
            spec.camera = static_cast<uint8_t>(p % 8);
            int second = p / 8 * 2 - (p >= kPictures / 2 ? 600 : 0);
            if (spec.camera == 3 && p % 10000 < 2000) {
                second += 7; // out of step: a gap in its row
            }
            spec.day = 1 + second / 86400;
            spec.hour = second / 3600 % 24;
            spec.minute = second / 60 % 60;
            spec.second = second % 60;
            const testkit::Bytes record =
                testkit::pictureRecord(testkit::typedHeader(spec), data, 1024);
            file.write(reinterpret_cast<const char*>(record.data()),
                       static_cast<std::streamsize>(record.size()));
        }
        return out;
    }();
    return path;
}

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
        reader.open(timelineTrack());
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
    const std::string path = timelineTrack();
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
    std::filesystem::remove(trackPath());
}
