// The time index on a big track: a million pictures of four cameras, 10 ms apart, with the
// clock set back by an hour half-way. BM_ShownAt*/BM_Step* are the questions a compare window
// asks for every picture it shows; BM_ShownAtByScan is the walk backwards through the
// positions that the index replaces; BM_BuildIndex is the sort after reading the headers.
#include "sync/sync_model.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kPictures = 1000000;
constexpr int64_t kStartMs = 12765902400000;

std::vector<tracksync::PictureTime> bigTrack() {
    std::vector<tracksync::PictureTime> pictures;
    pictures.reserve(kPictures);
    for (int p = 0; p < kPictures; ++p) {
        const int64_t back = p >= kPictures / 2 ? 3600000 : 0;
        pictures.push_back({kStartMs + p * 10LL - back, p, static_cast<uint8_t>(p % 4)});
    }
    return pictures;
}

const tracksync::PictureTimes& bigIndex() {
    static const tracksync::PictureTimes index(bigTrack());
    return index;
}

std::vector<int64_t> randomTimes() {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> spread(kStartMs - 3600000, kStartMs + kPictures * 10LL);
    std::vector<int64_t> times(4096);
    for (int64_t& t : times) {
        t = spread(random);
    }
    return times;
}

void BM_ShownAt(benchmark::State& state) {
    const tracksync::PictureTimes& index = bigIndex();
    const std::vector<int64_t> times = randomTimes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.shownAt(times[i++ % times.size()], tracksync::kEveryCamera));
    }
}
BENCHMARK(BM_ShownAt);

void BM_ShownAtOneCamera(benchmark::State& state) {
    const tracksync::PictureTimes& index = bigIndex();
    const std::vector<int64_t> times = randomTimes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.shownAt(times[i++ % times.size()], 1u << 3));
    }
}
BENCHMARK(BM_ShownAtOneCamera);

// The peer: from the newest position backwards to the first picture at or before t.
void BM_ShownAtByScan(benchmark::State& state) {
    const std::vector<tracksync::PictureTime> pictures = bigTrack();
    const std::vector<int64_t> times = randomTimes();
    size_t i = 0;
    for (auto _ : state) {
        const int64_t t = times[i++ % times.size()];
        const tracksync::PictureTime* best = nullptr;
        for (const tracksync::PictureTime& p : pictures) {
            if (p.timeMs <= t && (best == nullptr || p.timeMs >= best->timeMs)) {
                best = &p;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_ShownAtByScan);

void BM_StepForwardFourTracks(benchmark::State& state) {
    std::vector<tracksync::PictureTimes> tracks(4, bigIndex());
    tracksync::SyncModel model(std::move(tracks));
    for (size_t t = 0; t < 4; ++t) {
        model.setOffset(t, static_cast<int64_t>(t) * 3);
    }
    for (auto _ : state) {
        if (!model.stepForward()) {
            model.toFirst();
        }
        for (size_t t = 0; t < 4; ++t) {
            benchmark::DoNotOptimize(model.shown(t));
        }
    }
}
BENCHMARK(BM_StepForwardFourTracks);

void BM_BuildIndex(benchmark::State& state) {
    const std::vector<tracksync::PictureTime> pictures = bigTrack();
    for (auto _ : state) {
        tracksync::PictureTimes index(pictures);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
