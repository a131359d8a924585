// Parsing of each header form and drawing of the cell overlay, the latter with ordinary and
// with extreme calibrations (whose lines are clipped to the picture before they are walked).
#include "header/cell_overlay.h"
#include "header/picture_header.h"
#include "testkit/header_writer.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

namespace {

void parseBytes(benchmark::State& state, const testkit::Bytes& bytes) {
    PictureHeader header;
    for (auto _ : state) {
        benchmark::DoNotOptimize(header.parse(bytes.data(), bytes.size()));
    }
}

void BM_ParseTypedV1TagBlock(benchmark::State& state) {
    testkit::TypedHeaderSpec spec;
    spec.tagBlock =
        testkit::join({testkit::textRecord(1, "Entrance north"), testkit::textRecord(2, "Zone 4"),
                       testkit::maskListRecord(testkit::cellMask({{0, 0}}))});
    parseBytes(state, testkit::typedHeader(spec));
}
BENCHMARK(BM_ParseTypedV1TagBlock);

void BM_ParseEarly(benchmark::State& state) {
    parseBytes(state, testkit::earlyHeader({}));
}
BENCHMARK(BM_ParseEarly);

void BM_ParseInfo(benchmark::State& state) {
    using testkit::infoChunk;
    parseBytes(state, testkit::infoHeader({infoChunk("TIME", testkit::infoU64(12765902400250ull)),
                                           infoChunk("CMID", testkit::infoU32(2)),
                                           infoChunk("CMNM", testkit::infoText("Gate")),
                                           infoChunk("APNR", testkit::infoU64(9))}));
}
BENCHMARK(BM_ParseInfo);

// Argument 0: default calibration; 1: the largest scales and offsets that a header can hold.
void BM_DrawCellOverlayAllCells(benchmark::State& state) {
    testkit::CellMask all{};
    all.fill(0xFF);
    std::vector<testkit::Bytes> records = {testkit::maskListRecord(all)};
    if (state.range(0) == 1) {
        records.push_back(testkit::nestedListRecord(
            {testkit::calibrationRecord(INT32_MIN, INT32_MIN, UINT32_MAX, UINT32_MAX)}));
    }
    const testkit::Bytes block = testkit::join(records);
    std::vector<uint8_t> pixels(768 * 576 * 3);
    const OverlayPicture picture{pixels.data(), 768, 576, 768 * 3, 3, true};
    for (auto _ : state) {
        drawCellOverlay(block.data(), block.size(), picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawCellOverlayAllCells)->Arg(0)->Arg(1);

} // namespace
BENCHMARK_MAIN();
