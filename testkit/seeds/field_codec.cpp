// Seeds for fuzz_field_codec: encoder pictures of both standards with one and two fields, a
// bare field stream, and the encoder's deliberate corruptions of a stream.
#include "seed_registry.h"

#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

namespace {

std::vector<seeds::NamedInput> fieldCodecSeeds() {
    using testkit::VideoStandard;
    std::vector<seeds::NamedInput> out;
    for (const auto standard : {VideoStandard::Lines625, VideoStandard::Lines525}) {
        const int height = testkit::frameHeight(standard);
        const auto scene = testkit::renderScene(2, 720, height, testkit::SceneStyle::Smooth);
        const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, height);
        testkit::EncoderSettings settings;
        const char* name = standard == VideoStandard::Lines625 ? "625" : "525";
        out.push_back(
            {std::string(name) + "_two_fields", testkit::encodeFieldPicture(frame, settings)});
        settings.fields = 1;
        settings.firstParity = 1;
        out.push_back(
            {std::string(name) + "_one_field", testkit::encodeFieldPicture(frame, settings)});
    }
    const auto scene = testkit::renderScene(4, 720, 576);
    const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
    const auto stream = testkit::encodeField(frame, 0, testkit::EncoderSettings{});
    out.push_back({"stream", stream});
    out.push_back({"stream_cut_last", testkit::truncatedInsideSlice(stream, 3)});
    out.push_back({"stream_cut_middle", testkit::truncatedInsideSlice(stream, 1)});
    out.push_back({"stream_invalid_chroma", testkit::withInvalidChrominanceSymbol(stream, 19)});
    out.push_back({"stream_stray_sync", testkit::withStraySyncWord(stream, 0)});
    out.push_back({"stream_parity", testkit::withParityByte(stream, 0x42)});
    out.push_back({"header_only", testkit::Bytes(515, 0)});
    return out;
}

} // namespace

VIDORIA_SEEDS(field_codec, fieldCodecSeeds)
