// Rendering and undo on a full-size recorder picture (720 x 576).
#include "imaging/image_processor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 720;
constexpr int32_t kHeight = 576;

std::vector<uint8_t> picture() {
    std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 3);
    std::mt19937 random(11);
    // The fixed seed gives the same bytes in every run, so timings of different runs compare the
    // same picture. The cast below keeps the low 8 bits of each 32-bit number.
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

void renderTone(benchmark::State& state) {
    // Declared before the processor, so the pixels outlive it.
    const std::vector<uint8_t> source = picture();
    ImageProcessor processor;
    processor.start(source.data(), kWidth, kWidth, kHeight, 4);
    processor.setToneValues(0.1, 0.3, 0.5);
    for (auto _ : state) {
        processor.render();
        benchmark::DoNotOptimize(processor.output().pixels);
    }
    // One render counts as the whole picture: 720 x 576 x 3 = 1,244,160 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(renderTone);

void renderFilter(benchmark::State& state) {
    const std::vector<uint8_t> source = picture();
    ImageProcessor processor;
    processor.start(source.data(), kWidth, kWidth, kHeight, 4);
    processor.selectFilter(static_cast<int>(state.range(0)));
    processor.setStrength(0.7);
    for (auto _ : state) {
        processor.render();
        benchmark::DoNotOptimize(processor.output().pixels);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(renderFilter)->Arg(FilterStage::Blur)->Arg(FilterStage::Highpass2);

// Undo with ten committed steps: a replay of nine.
void undoReplay(benchmark::State& state) {
    const std::vector<uint8_t> source = picture();
    ImageProcessor processor;
    processor.start(source.data(), kWidth, kWidth, kHeight, 4);
    for (auto _ : state) {
        // Each undo uses up a step, so the history is cleared and rebuilt with the clock stopped;
        // only the single undo after ResumeTiming is measured.
        state.PauseTiming();
        processor.undoAll(nullptr);
        for (int i = 0; i < 10; ++i) {
            // The tone value differs from step to step, 0.00 to 0.09, while the filter number
            // cycles through 0 to 3, so the replay passes through each of these four filters at
            // least twice.
            processor.setToneValues(0.01 * i, 0.0, 0.0);
            processor.selectFilter(i % 4);
            processor.setStrength(0.5);
            processor.applyStep();
        }
        state.ResumeTiming();
        processor.undo(nullptr);
    }
}
BENCHMARK(undoReplay)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
