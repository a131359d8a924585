// Decoding one two-field 720 x 576 picture with each field codec core at each scale step, on
// two scenes, against libjpeg decoding the same scene as a JPEG of quality 90 (4:2:0, as cameras
// write them) into red-green-blue.
//
// Scenes: "smooth" is the synthetic scene of the tests (gradient, discs, a bar, a patch of fine
// detail, a little noise); "detailed" has the texture, edges and sensor noise of a camera
// picture. Cores: "plain", and the SIMD core at each level the processor has ("scalar",
// "sse2", "avx2"). At step 0 the two fields decode on one thread and on two ("/1thread",
// "/2threads"); the reduced steps decode one field. Times are wall-clock times, so that the
// helper thread's share is in them.
//
// The paced forms decode as the viewer does: one picture, then the engine's 10 ms sleep, so
// that the working set is cold and the helper thread idle when the next picture comes. They
// time the decode alone (manual time; the sleep left out).
//
//     BM_FieldCodecFrame/<core>/<step>/<scene>[/<threads>][/paced]   BM_JpegFrame/<scene>[/paced]
#include "decode/field_codec.h"
#include "decode/field_codec_core.h"
#include "decode/field_codec_decoder.h"
#include "header/picture_header.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/jpeg_writer.h"
#include "testkit/scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The engine's sleep between two steps.
constexpr auto kEngineSleep = std::chrono::milliseconds(10);

// Runs one decode per iteration; paced, it sleeps between decodes as the engine does and sets
// the iteration's time to the decode's.
template <typename Decode> void timeDecodes(benchmark::State& state, bool paced, Decode decode) {
    for (auto _ : state) {
        if (!paced) {
            decode();
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        decode();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(kEngineSleep);
    }
}

struct Scene {
    const char* name;
    testkit::SceneStyle style;
};
constexpr Scene kScenes[] = {{"smooth", testkit::SceneStyle::Realistic},
                             {"detailed", testkit::SceneStyle::Detailed}};

// The frame and both of its codings, made once per scene.
struct SceneMaterial {
    testkit::SceneFrame frame;
    testkit::Bytes fieldPicture;
    testkit::Bytes jpeg;
};

const SceneMaterial& material(const Scene& scene) {
    static SceneMaterial made[std::size(kScenes)];
    static bool ready[std::size(kScenes)] = {};
    const size_t index = static_cast<size_t>(&scene - kScenes);
    if (!ready[index]) {
        SceneMaterial& m = made[index];
        m.frame = testkit::renderScene(12, 720, 576, scene.style);
        const auto ycbcr = testkit::ycbcrFromRgb(m.frame.rgb.data(), 720, 576);
        m.fieldPicture = testkit::encodeFieldPicture(ycbcr, testkit::EncoderSettings{});
        m.jpeg = testkit::encodeJpeg(m.frame.rgb, 720, 576, 90);
        ready[index] = true;
    }
    return made[index];
}

struct Core {
    const char* name;
    fieldcodec::CoreKind kind;
    unsigned simdMask;
};

void fieldCodecFrame(benchmark::State& state, Core core, int step, const Scene* scene, int threads,
                     bool paced) {
    fieldcodec::forceFieldCodecCore(core.kind);
    fieldcodec::setSimdMask(core.simdMask);
    fieldcodec::setDecodeThreads(threads);
    const testkit::Bytes& picture = material(*scene).fieldPicture;
    FieldCodecDecoder decoder;
    if (!decoder.init()) {
        state.SkipWithError("no memory");
        return;
    }
    CompressedPicture input;
    input.bytes.append(picture.data(), picture.size());
    input.valid = true;
    PictureHeader header;
    header.parse(input.data(), input.length());
    decoder.setOutputSize(step, 0, 0);
    timeDecodes(state, paced, [&] {
        decoder.decode(input, header);
        benchmark::DoNotOptimize(decoder.pixels());
    });
    if (decoder.lastErrorCode() != fieldcodec::kSuccess) {
        state.SkipWithError("stream did not decode");
    }
    state.counters["bytes"] = static_cast<double>(picture.size());
    fieldcodec::setSimdMask(fieldcodec::kSimdAll);
    fieldcodec::setDecodeThreads(2);
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

void jpegFrame(benchmark::State& state, const Scene* scene, bool paced) {
    const testkit::Bytes& jpeg = material(*scene).jpeg;
    std::vector<uint8_t> rgb(720 * 576 * 3);
    bool failed = false;
    timeDecodes(state, paced, [&] {
        if (failed) {
            return;
        }
        jpeg_decompress_struct info{};
        JpegError error{};
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = [](j_common_ptr c) {
            std::longjmp(reinterpret_cast<JpegError*>(c->err)->exit, 1);
        };
        if (setjmp(error.exit)) {
            jpeg_destroy_decompress(&info);
            failed = true;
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
    });
    if (failed) {
        state.SkipWithError("libjpeg failed");
    }
    state.counters["bytes"] = static_cast<double>(jpeg.size());
}

const bool registered = [] {
    std::vector<Core> cores = {{"plain", fieldcodec::CoreKind::Plain, fieldcodec::kSimdAll},
                               {"scalar", fieldcodec::CoreKind::Simd, 0}};
    const unsigned levels = fieldcodec::simdLevelsAvailable();
    if ((levels & fieldcodec::kSimdSse2) != 0) {
        cores.push_back({"sse2", fieldcodec::CoreKind::Simd, fieldcodec::kSimdSse2});
    }
    if ((levels & fieldcodec::kSimdAvx2) != 0) {
        cores.push_back({"avx2", fieldcodec::CoreKind::Simd, fieldcodec::kSimdAll});
    }
    for (const Scene& scene : kScenes) {
        for (const Core& core : cores) {
            for (int step = 0; step < 4; ++step) {
                const std::string name = std::string("BM_FieldCodecFrame/") + core.name + "/" +
                                         std::to_string(step) + "/" + scene.name;
                if (step > 0) {
                    benchmark::RegisterBenchmark(name.c_str(), fieldCodecFrame, core, step, &scene,
                                                 1, false)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                    continue;
                }
                for (const int threads : {1, 2}) {
                    const std::string threaded = name + (threads == 1 ? "/1thread" : "/2threads");
                    benchmark::RegisterBenchmark(threaded.c_str(), fieldCodecFrame, core, step,
                                                 &scene, threads, false)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                    benchmark::RegisterBenchmark((threaded + "/paced").c_str(), fieldCodecFrame,
                                                 core, step, &scene, threads, true)
                        ->Unit(benchmark::kMillisecond)
                        ->UseManualTime();
                }
            }
        }
        const std::string jpegName = std::string("BM_JpegFrame/") + scene.name;
        benchmark::RegisterBenchmark(jpegName.c_str(), jpegFrame, &scene, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((jpegName + "/paced").c_str(), jpegFrame, &scene, true)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
