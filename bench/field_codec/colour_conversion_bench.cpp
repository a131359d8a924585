// The SIMD core's colour conversion alone, at each level the processor has: every row of one
// field (288 rows, laid out as the field decoder keeps its planes) converted into every other
// row of a 576-row picture, as the placement of a step 0 field does. Rows of 720 pixels, and of
// 90 as at step 3, where the last block of a row overlaps most of the one before.
//
//     BM_ConvertRow/<level>/<width>
#include "decode/field_codec_core.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 288;
constexpr ptrdiff_t kLumaStride = 720 + 16;
constexpr ptrdiff_t kChromaStride = 720 / 2 + 24;

struct Level {
    const char* name;
    unsigned mask;
};

void convertField(benchmark::State& state, Level level, int width) {
    fieldcodec::setSimdMask(level.mask);
    const fieldcodec::ConvertRow convert = fieldcodec::simdCore().convertRow;
    fieldcodec::setSimdMask(fieldcodec::kSimdAll);
    // Samples of a smooth picture: a slow ramp with a little variation, in 1/64 of a level.
    std::vector<int16_t> y(kLumaStride * kRows);
    std::vector<int16_t> cb(kChromaStride * kRows);
    std::vector<int16_t> cr(kChromaStride * kRows);
    for (size_t i = 0; i < y.size(); ++i) {
        y[i] = static_cast<int16_t>((i * 37) % 12000 - 6000);
    }
    for (size_t i = 0; i < cb.size(); ++i) {
        cb[i] = static_cast<int16_t>((i * 53) % 9000 - 4500);
        cr[i] = static_cast<int16_t>((i * 29) % 9000 - 4500);
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> picture(rowBytes * 2 * kRows);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            convert(y.data() + r * kLumaStride, cb.data() + r * kChromaStride,
                    cr.data() + r * kChromaStride, picture.data() + 2 * r * rowBytes, width);
        }
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows * width);
}

const bool registered = [] {
    std::vector<Level> levels = {{"scalar", 0}};
    const unsigned available = fieldcodec::simdLevelsAvailable();
    if ((available & fieldcodec::kSimdSse2) != 0) {
        levels.push_back({"sse2", fieldcodec::kSimdSse2});
    }
    if ((available & fieldcodec::kSimdAvx2) != 0) {
        levels.push_back({"avx2", fieldcodec::kSimdAll});
    }
    for (const Level& level : levels) {
        for (const int width : {720, 90}) {
            const std::string name =
                std::string("BM_ConvertRow/") + level.name + "/" + std::to_string(width);
            benchmark::RegisterBenchmark(name.c_str(), convertField, level, width)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

} // namespace
