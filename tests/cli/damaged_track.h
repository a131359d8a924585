// A track of damaged field codec pictures, for the tests of what is exported from it.
#pragma once

#include "testkit/field_codec_encoder.h"
#include "testkit/header_writer.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"
#include "testkit/track_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace clitest {

// Field codec pictures of different scenes: 0 sound, 1 rejected, 2 and 3 a frame's two fields
// whose second is cut inside a middle slice, 4 sound. All in the same second: at 0 ms but the
// second field at 1 ms, or with distinctTimes 200 ms apart (the second field 1 ms after its
// first).
inline std::string writeDamagedTrack(const std::filesystem::path& dir, bool distinctTimes = false) {
    std::vector<testkit::Bytes> records;
    for (int p = 0; p < 5; ++p) {
        const auto scene = testkit::renderScene(p * 11, 720, 576);
        const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
        testkit::Bytes stream =
            testkit::encodeField(frame, p == 3 ? 1 : 0, testkit::EncoderSettings{});
        uint8_t flags = 0;
        if (p == 1) {
            stream = testkit::withSecondHeaderByte(stream, 1);
        } else if (p == 2) {
            flags = testkit::kFirstFieldFlag | testkit::kFieldPictureFlag;
        } else if (p == 3) {
            stream = testkit::truncatedInsideSlice(stream, 20);
            flags = testkit::kFieldPictureFlag;
        }
        records.push_back(testkit::fieldRecord(
            testkit::fieldCodecHeader(
                testkit::VideoStandard::Lines625, flags,
                static_cast<uint16_t>((distinctTimes ? 200 * (p == 3 ? 2 : p) : 0) +
                                      (p == 3 ? 1 : 0)),
                static_cast<uint32_t>(p + 1), 0),
            stream));
    }
    testkit::TrackBuilder track({.slotSizeKiB = 256, .slotCount = 6, .writeIndex = 5});
    for (uint32_t i = 0; i < records.size(); ++i) {
        const testkit::Bytes& r = records[i];
        track.setRecord(i, testkit::pictureRecord(testkit::Bytes(r.begin(), r.begin() + 512),
                                                  testkit::Bytes(r.begin() + 516, r.end()),
                                                  track.slotSize()));
    }
    const std::string path = (dir / "damaged.trk").string();
    EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
    return path;
}

} // namespace clitest
