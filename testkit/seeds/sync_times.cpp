// Seeds for fuzz_sync_times: a wrapped ring whose recorder's clock was set back, with two
// cameras and pictures of equal times, and one whose header claims far more slots than the
// file holds.
#include "seed_registry.h"

#include "testkit/header_writer.h"

namespace {

std::vector<seeds::NamedInput> syncTimesSeeds() {
    using namespace testkit;
    std::vector<seeds::NamedInput> out;
    const int seconds[] = {10, 20, 20, 5, 15, 30};
    for (const uint64_t claimed : {uint64_t{6}, uint64_t{536870918}}) {
        Bytes track =
            trackHeadV5({.slotSizeKiB = 1, .slotCount = claimed, .writeIndex = 2, .wrapped = true});
        for (uint32_t slot = 0; slot < 6; ++slot) {
            TypedHeaderSpec spec;
            spec.second = seconds[slot];
            spec.camera = static_cast<uint8_t>(slot % 2 == 0 ? 0 : 2);
            const Bytes record = pictureRecord(typedHeader(spec), {1, 2, 3, 4}, 1024);
            track.insert(track.end(), record.begin(), record.end());
        }
        out.push_back({claimed == 6 ? "clock_set_back" : "claims_more_slots", track});
    }
    return out;
}

} // namespace

VIDORIA_SEEDS(sync_times, syncTimesSeeds)
