// Parsing of each header form, drawing of the cell overlay, the latter with ordinary and with
// extreme calibrations (whose lines are clipped to the picture before they are walked), and the
// CRC-32 of picture data (BM_Crc32Bzip2/<bytes>; pictures carry 80-150 KB).
#include "base/checksums.h"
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

void BM_Crc32Bzip2(benchmark::State& state) {
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 131 + 7);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32Bzip2(data.data(), data.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32Bzip2)->Arg(16)->Arg(64)->Arg(256)->Arg(4096)->Arg(150000);

} // namespace
BENCHMARK_MAIN();
