// Speed of what stands as evidence: SHA-256 through the system's library (the goal is at least
// 1 GB/s on a processor with SHA extensions), and the whole JSON report of a track of 100 000
// pictures (the goal is under 5 s), from opening the track to the written text.
#include "base/sha256.h"
#include "evidence/anomalies.h"
#include "evidence/record_identity.h"
#include "evidence/track_report.h"
#include "testkit/header_writer.h"
#include "testkit/track_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The buffer is filled before the loop, so only update and finish are timed. One pass hashes
// 67,108,864 bytes, which at 1 GB/s takes about 67 ms.
void BM_Sha256(benchmark::State& state) {
    std::vector<uint8_t> data(size_t{64} << 20);
    for (size_t i = 0; i < data.size(); ++i) {
        // The factor is odd, so the low byte runs through all 256 values before the pattern
        // repeats: i = 2 gives 262, stored as 6.
        data[i] = static_cast<uint8_t>(i * 131u);
    }
    Sha256 hash;
    for (auto _ : state) {
        hash.update(data.data(), data.size());
        benchmark::DoNotOptimize(hash.finish());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

// A track of n pictures of 4 cameras, one a second each, in 1 KiB slots.
std::string writeLargeTrack(int n) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "vidoria_bench_report.trk").string();
    // The head announces n slots of 1 KiB, so the loop below has to write n records of 1024 bytes
    // each; change these values together.
    testkit::Bytes bytes = testkit::trackHeadV5({.slotSizeKiB = 1,
                                                 .slotCount = static_cast<uint64_t>(n),
                                                 .writeIndex = 0,
                                                 .wrapped = true});
    const testkit::Bytes data(400, 0x5A);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    for (int p = 0; p < n; ++p) {
        testkit::TypedHeaderSpec spec;
        spec.camera = static_cast<uint8_t>(p % 4);
        // Four neighbouring pictures share a second, one per camera. With n = 100000 the last one,
        // p = 99999, is camera 3 at second 24999, which becomes 06:56:39 on day 1.
        const int second = p / 4;
        spec.hour = second / 3600 % 24;
        spec.minute = second / 60 % 60;
        spec.second = second % 60;
        spec.day = 1 + second / 86400;
        const testkit::Bytes record =
            testkit::pictureRecord(testkit::typedHeader(spec), data, 1024);
        out.write(reinterpret_cast<const char*>(record.data()),
                  static_cast<std::streamsize>(record.size()));
    }
    // The stream's destructor flushes and closes the file on return, before the caller opens it.
    return path;
}

void BM_JsonReport100k(benchmark::State& state) {
    const std::string path = writeLargeTrack(100000);
    for (auto _ : state) {
        // Reader and index are built anew in each iteration, so opening and indexing count towards
        // the time; writing the track does not.
        CLocalTrackAccessOrlo reader;
        reader.setSalvage(true);
        if (!reader.open(path)) {
            state.SkipWithError("the track does not open");
            return;
        }
        const std::optional<std::string> hash = sha256OfFile(path);
        IndexRange range;
        // The largest signed 32-bit value is far above the number of pictures, so the upper end
        // does not cut the track short.
        range.to = 0x7FFFFFFF;
        TrackIndex index;
        index.build(reader, range);
        const std::vector<Anomaly> anomalies = findAnomalies(index);
        // The order is fixed by the data: the index feeds the anomalies, and both feed the summary
        // and the report.
        const ReportSummary summary = summarize(index, anomalies);
        const RecordJson report =
            trackReport(recordIdentity({"bench", "0", {}, {}}, {path, reader.fileSize(), *hash}, 0),
                        reader, ReportRequest{range, {}, {}}, index, anomalies, summary);
        const std::string text = jsonText(report);
        benchmark::DoNotOptimize(text.data());
        state.counters["pictures"] = static_cast<double>(summary.pictures);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_JsonReport100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
