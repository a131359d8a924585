// A small track with known anomalies, for the evidence tests: 18 recorded positions in a
// header that claims 20 slots, of which the file holds 16.
//   0-7   camera 1, one picture a second
//   8     camera 1, 33 s later (a gap)
//   9-11  camera 2; 10 and 11 share a time (duplicate-time)
//   12    camera 2, 22 s earlier than 11 (clock-back; 23 s to 13 is then a gap)
//   13    camera 2, its data checksum wrong (altered)
//   14    a record without data (unreadable)
//   15    camera 2
//   16-17 beyond the end of the file
#pragma once

#include "base/checksums.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/track_writer.h"

namespace evidence_test {

inline testkit::Bytes anomalyTrack() {
    const testkit::Bytes jpeg = testkit::encodeJpeg(testkit::colourBarsRgb(32, 16), 32, 16, 90);
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 20, .writeIndex = 18});
    struct Picture {
        int camera;
        int second;
    };
    const Picture pictures[] = {{0, 0},  {0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},
                                {0, 6},  {0, 7},  {0, 40}, {1, 41}, {1, 42}, {1, 42},
                                {1, 20}, {1, 43}, {1, 44}, {1, 45}};
    for (uint32_t p = 0; p < 16; ++p) {
        testkit::TypedHeaderSpec spec;
        spec.camera = static_cast<uint8_t>(pictures[p].camera);
        spec.minute = pictures[p].second / 60;
        spec.second = pictures[p].second % 60;
        spec.dataChecksum = crc32Bzip2(jpeg.data(), jpeg.size()) ^ (p == 13 ? 1u : 0u);
        const testkit::Bytes header = testkit::typedHeader(spec);
        track.setRecord(p, p == 14 ? testkit::pictureRecordWithLength(header, {}, 0, 8192)
                                   : testkit::pictureRecord(header, jpeg, 8192));
    }
    testkit::Bytes bytes = track.bytes();
    bytes.resize(bytes.size() - 4 * 8192); // the file holds 16 of the 20 slots
    return bytes;
}

} // namespace evidence_test
