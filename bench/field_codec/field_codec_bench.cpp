// Decoding one two-field 720 x 576 picture of a realistic scene with each field codec core at
// each scale step, against libjpeg decoding the same scene as a baseline JPEG of quality 90.
#include "decode/field_codec_core.h"
#include "decode/field_codec_decoder.h"
#include "header/picture_header.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/jpeg_writer.h"
#include "testkit/scene.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

const testkit::SceneFrame& scene() {
    static const testkit::SceneFrame frame = testkit::renderScene(12, 720, 576);
    return frame;
}

const testkit::Bytes& fieldPicture() {
    static const testkit::Bytes picture = [] {
        const auto ycbcr = testkit::ycbcrFromRgb(scene().rgb.data(), 720, 576);
        return testkit::encodeFieldPicture(ycbcr, testkit::EncoderSettings{});
    }();
    return picture;
}

void fieldCodecFrame(benchmark::State& state, fieldcodec::CoreKind core, int step) {
    fieldcodec::forceFieldCodecCore(core);
    FieldCodecDecoder decoder;
    if (!decoder.init()) {
        state.SkipWithError("no memory");
        return;
    }
    CompressedPicture input;
    input.bytes.append(fieldPicture().data(), fieldPicture().size());
    input.valid = true;
    PictureHeader header;
    header.parse(input.data(), input.length());
    decoder.setOutputSize(step, 0, 0);
    for (auto _ : state) {
        decoder.decode(input, header);
        benchmark::DoNotOptimize(decoder.pixels());
    }
    if (decoder.lastErrorCode() != fieldcodec::kSuccess) {
        state.SkipWithError("stream did not decode");
    }
    state.counters["bytes"] = static_cast<double>(fieldPicture().size());
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

void BM_JpegFrame(benchmark::State& state) {
    const testkit::Bytes jpeg = testkit::encodeJpeg(scene().rgb, 720, 576, 90);
    std::vector<uint8_t> rgb(720 * 576 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        JpegError error{};
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = [](j_common_ptr c) {
            std::longjmp(reinterpret_cast<JpegError*>(c->err)->exit, 1);
        };
        if (setjmp(error.exit)) {
            jpeg_destroy_decompress(&info);
            state.SkipWithError("libjpeg failed");
            return;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * 720 * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.counters["bytes"] = static_cast<double>(jpeg.size());
}

const bool registered = [] {
    for (const auto core : {fieldcodec::CoreKind::Plain, fieldcodec::CoreKind::Simd}) {
        for (int step = 0; step < 4; ++step) {
            const std::string name = std::string("BM_FieldCodecFrame/") +
                                     (core == fieldcodec::CoreKind::Plain ? "plain" : "simd") +
                                     "/" + std::to_string(step);
            benchmark::RegisterBenchmark(name.c_str(), fieldCodecFrame, core, step)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_JpegFrame", BM_JpegFrame)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
