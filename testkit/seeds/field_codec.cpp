// Seeds for fuzz_field_codec: encoder pictures of both standards with one and two fields, a
// bare field stream, and the encoder's deliberate corruptions of a stream. Each seed starts
// with the target's selector byte: core (bit 0), header type 375 (bit 1), scale step (bits 2
// and 3), and whether the rest is a whole picture (0), a stream in one record (1) or in both
// records of a pair (2) (bits 4 and 5).
#include "seed_registry.h"

#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <algorithm>

namespace {

testkit::Bytes selected(uint8_t selector, const testkit::Bytes& bytes) {
    testkit::Bytes out(bytes.size() + 1, selector);
    std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
    return out;
}

constexpr uint8_t kPicture = 0x00;
constexpr uint8_t kOneRecord = 0x10;
constexpr uint8_t kPair = 0x20;
constexpr uint8_t kSimd = 0x01;

std::vector<seeds::NamedInput> fieldCodecSeeds() {
    using testkit::VideoStandard;
    std::vector<seeds::NamedInput> out;
    for (const auto standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
        const int height = testkit::frameHeight(standard);
        const auto scene = testkit::renderScene(2, 720, height, testkit::SceneStyle::Smooth);
        const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, height);
        testkit::EncoderSettings settings;
        const char* name = standard == VideoStandard::Lines625 ? "625" : "525";
        const testkit::Bytes two = testkit::encodeFieldPicture(frame, settings);
        out.push_back({std::string(name) + "_two_fields", selected(kPicture, two)});
        out.push_back({std::string(name) + "_two_fields_half_simd",
                       selected(kPicture | kSimd | 1 << 2, two)});
        settings.fields = 1;
        settings.firstParity = 1;
        out.push_back({std::string(name) + "_one_field_eighth",
                       selected(kPicture | 3 << 2, testkit::encodeFieldPicture(frame, settings))});
    }
    const auto scene = testkit::renderScene(4, 720, 576);
    const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
    const auto stream = testkit::encodeField(frame, 0, testkit::EncoderSettings{});
    out.push_back({"stream", selected(kOneRecord, stream)});
    out.push_back({"stream_pair_simd", selected(kPair | kSimd, stream)});
    out.push_back({"stream_quarter_525", selected(kOneRecord | 2 | 2 << 2, stream)});
    out.push_back({"stream_cut_last",
                   selected(kOneRecord | 1 << 2, testkit::truncatedInsideSlice(stream, 3))});
    out.push_back(
        {"stream_cut_middle", selected(kPair | 3 << 2, testkit::truncatedInsideSlice(stream, 1))});
    out.push_back(
        {"stream_invalid_chroma",
         selected(kOneRecord | kSimd, testkit::withInvalidChrominanceSymbol(stream, 19))});
    out.push_back({"stream_stray_sync",
                   selected(kOneRecord | 1 << 2, testkit::withStraySyncWord(stream, 0))});
    out.push_back({"stream_parity", selected(kOneRecord, testkit::withParityByte(stream, 0x42))});
    out.push_back({"header_only", selected(kPicture, testkit::Bytes(515, 0))});
    return out;
}

} // namespace

VIDORIA_SEEDS(field_codec, fieldCodecSeeds)
