// Seeds for fuzz_track_verify: a wrapped ring of JPEG pictures, one whose header claims far
// more slots than the file holds, one cut short inside its newest slot, and a single picture.
#include "seed_registry.h"

#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"

#include <algorithm>

namespace {

std::vector<seeds::NamedInput> trackVerifySeeds() {
    using namespace testkit;
    const Bytes jpeg = encodeJpeg(colourBarsRgb(16, 16), 16, 16, 80);
    std::vector<seeds::NamedInput> out;
    struct Ring {
        const char* name;
        uint64_t claimedSlots;
        uint64_t writeIndex;
        size_t cut; // bytes missing at the end
    };
    for (const Ring& ring : {Ring{"wrapped", 4, 1, 0}, Ring{"claims_more_slots", 536870916, 1, 0},
                             Ring{"cut_short", 4, 0, 700}}) {
        Bytes track = trackHeadV5({.slotSizeKiB = 2,
                                   .slotCount = ring.claimedSlots,
                                   .writeIndex = ring.writeIndex,
                                   .wrapped = true});
        for (uint32_t slot = 0; slot < 4; ++slot) {
            EarlyHeaderSpec spec;
            spec.second = static_cast<int>(slot);
            const Bytes record = pictureRecord(earlyHeader(spec), jpeg, 2048);
            track.insert(track.end(), record.begin(), record.end());
        }
        track.resize(track.size() - ring.cut);
        out.push_back({ring.name, track});
    }
    Bytes data(jpeg.size() + 4, 0xFF); // the marker, then the JPEG
    std::copy(jpeg.begin(), jpeg.end(), data.begin() + 4);
    out.push_back({"single_picture", singlePictureFile(data, earlyHeader({}))});
    return out;
}

} // namespace

VIDORIA_SEEDS(track_verify, trackVerifySeeds)
