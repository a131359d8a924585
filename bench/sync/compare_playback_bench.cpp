// Four tracks of 720 x 576 field codec frames played in step, one engine per track, the
// process held to two processor cores: the master clock runs at the recording's pace times
// the speed argument (the demo tracks hold a frame every 500 ms, so x 12.5 is 25 frames per
// second and track), and every 5 ms each engine is sent to the picture its track shows.
// shown/due is the share of the pictures due (those asked for at least two passes) that the
// engines really showed (1 when every engine keeps up); lag_ms the mean delay from asking for
// a picture to its description arriving.
#include "engine/player.h"
#include "platform/clock.h"
#include "platform/recording_window.h"
#include "sync/picture_time_reader.h"
#include "sync/sync_model.h"
#include "testkit/demo_tracks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kTracks = 4;
constexpr int kFrames = 60;
constexpr int kSupersededMs = 10;

using Clock = std::chrono::steady_clock;

// The demo tracks, written once per run and removed at its end.
struct DemoTracks {
    DemoTracks() {
        for (int t = 0; t < kTracks; ++t) {
            testkit::DemoTrackSpec spec;
            spec.preset = testkit::DemoPreset::Pal;
            spec.pictures = kFrames;
            paths.push_back((std::filesystem::temp_directory_path() /
                             ("vidoria_bench_sync_" + std::to_string(::getpid()) + "_" +
                              std::to_string(t) + ".trk"))
                                .string());
            testkit::writeDemoTrackFile(spec, paths.back());
        }
    }
    ~DemoTracks() {
        for (const std::string& path : paths) {
            std::filesystem::remove(path);
        }
    }
    std::vector<std::string> paths;
};

const std::vector<std::string>& trackPaths() {
    static const DemoTracks tracks;
    return tracks.paths;
}

// What an engine posted: the positions it described and when.
struct Arrivals {
    std::mutex mutex;
    std::map<int32_t, Clock::time_point> shown;
};

struct Engine {
    platform::RecordingWindow video{720, 576};
    platform::RecordingWindow panel{0, 0};
    Arrivals arrivals;
    CPlayer player; // destroyed first: it stops its worker before the windows go

    bool start(const std::string& path) {
        panel.setPostObserver([this](const platform::PostedMessage& message) {
            const auto* info = std::any_cast<PictureInfo>(&message.payload);
            if (message.message == UM_PICTUREINFO && message.wParam == 0 && info != nullptr) {
                const std::lock_guard<std::mutex> lock(arrivals.mutex);
                arrivals.shown.emplace(info->index, Clock::now());
            }
        });
        return player.startPlayer(&video, &panel) && player.openTrack(path) &&
               player.request(PanelButton::FieldView);
    }
};

bool holdToTwoCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    return sched_setaffinity(0, sizeof cores, &cores) == 0;
}

void BM_FourTracksInStepOnTwoCores(benchmark::State& state) {
    if (!holdToTwoCores()) {
        state.SkipWithError("cannot hold the process to two cores");
        return;
    }
    const double speed = static_cast<double>(state.range(0)) / 10.0;
    std::vector<tracksync::PictureTimes> times;
    std::vector<std::unique_ptr<Engine>> engines;
    for (const std::string& path : trackPaths()) {
        CLocalTrackAccessOrlo reader;
        if (!reader.open(path)) {
            state.SkipWithError("track not ready");
            return;
        }
        times.push_back(tracksync::readPictureTimes(reader).times);
        engines.push_back(std::make_unique<Engine>());
        if (!engines.back()->start(path)) {
            state.SkipWithError("engine not ready");
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int64_t due = 0;
    int64_t shown = 0;
    double lagMs = 0.0;
    for (auto _ : state) {
        for (auto& engine : engines) {
            const std::lock_guard<std::mutex> lock(engine->arrivals.mutex);
            engine->arrivals.shown.clear();
        }
        tracksync::SyncModel model(times);
        const tracksync::PlayClock clock(model.master(), platform::tickMs(), speed);
        // Per track, the positions asked for, in order, and when.
        std::vector<std::vector<std::pair<int32_t, Clock::time_point>>> asked(kTracks);
        bool playing = true;
        while (playing) {
            playing = tracksync::advancePlay(model, clock, platform::tickMs());
            for (size_t t = 0; t < kTracks; ++t) {
                const std::optional<tracksync::PictureTime> picture = model.shown(t);
                if (picture && (asked[t].empty() || asked[t].back().first != picture->position)) {
                    asked[t].emplace_back(picture->position, Clock::now());
                    engines[t]->player.gotoPicture(picture->position);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (size_t t = 0; t < kTracks; ++t) {
            const std::lock_guard<std::mutex> lock(engines[t]->arrivals.mutex);
            for (size_t i = 0; i < asked[t].size(); ++i) {
                const auto [position, when] = asked[t][i];
                // A picture replaced by the next one within two passes was never due: a first
                // field is the shown picture for a millisecond of master time only.
                if (i + 1 < asked[t].size() &&
                    asked[t][i + 1].second - when < std::chrono::milliseconds(kSupersededMs)) {
                    continue;
                }
                ++due;
                const auto arrived = engines[t]->arrivals.shown.find(position);
                if (arrived != engines[t]->arrivals.shown.end() && arrived->second >= when) {
                    ++shown;
                    lagMs +=
                        std::chrono::duration<double, std::milli>(arrived->second - when).count();
                }
            }
        }
    }
    state.counters["due"] = static_cast<double>(due) / static_cast<double>(state.iterations());
    state.counters["shown/due"] = due > 0 ? static_cast<double>(shown) / due : 0.0;
    state.counters["lag_ms"] = shown > 0 ? lagMs / static_cast<double>(shown) : 0.0;
}
// Speeds x 12.5 (25 frames per second and track) and x 25.
BENCHMARK(BM_FourTracksInStepOnTwoCores)
    ->Arg(125)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
