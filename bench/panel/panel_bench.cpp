// Drawing speed of the information display: a full redraw for every changed record, the change
// test alone for an unchanged one, and fixed-pitch text on its own.
#include "panel/info_display.h"
#include "platform/resources.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The fields are derived from the frame number: frame 61 gives 13:45:01, milliseconds 061, camera
// 14, lane 1 and index 61. Each snprintf is bounded by its field's size, so a longer text would be
// cut, not overrun the field.
PictureInfo record(int frame) {
    PictureInfo info;
    std::snprintf(info.date, sizeof info.date, "18.12.26");
    std::snprintf(info.time, sizeof info.time, "13:45:%02d", frame % 60);
    std::snprintf(info.milliseconds, sizeof info.milliseconds, "%03d", frame % 1000);
    std::snprintf(info.camera, sizeof info.camera, "Camera %d", frame % 24 + 1);
    std::snprintf(info.info, sizeof info.info, "Gate north, lane %d", frame % 4);
    std::snprintf(info.indexText, sizeof info.indexText, "%d", frame % 100000);
    return info;
}

void BM_InfoDisplayRedraw(benchmark::State& state) {
    CInfoDisplay display(Language::English);
    display.setup();
    int frame = 0;
    // The number rises before each call, so successive records differ at least in milliseconds and
    // index text. Formatting the record is part of the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(display.showPictureInfo(record(++frame)));
}
BENCHMARK(BM_InfoDisplayRedraw);

void BM_InfoDisplayUnchanged(benchmark::State& state) {
    CInfoDisplay display(Language::English);
    display.setup();
    PictureInfo info = record(1);
    // Shown once before the loop, so that even the first timed call meets a record already on
    // display.
    display.showPictureInfo(info);
    for (auto _ : state)
        benchmark::DoNotOptimize(display.showPictureInfo(info));
}
BENCHMARK(BM_InfoDisplayUnchanged);

void BM_FixedPitchDigits(benchmark::State& state) {
    // Three bytes for each of the 576 x 46 pixels, to match the 24-bit surface created below.
    std::vector<uint8_t> pixels(576 * 46 * 3);
    CCanvas canvas;
    canvas.createSurface(576, 46, 576, pixels, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0);
    CPixelFont* font = canvas.loadFont(platform::findFont("PIXEL16"));
    canvas.setFontFactor(font, 0.9f);
    for (auto _ : state) {
        canvas.drawText(font, 4, 10, CCanvas::FixedPitch, 0x40FF40, "18.12.26");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FixedPitchDigits);

} // namespace

BENCHMARK_MAIN();
