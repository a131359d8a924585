// Seeds for fuzz_track_header: valid and nearly valid heads of every file form.
#include "seed_registry.h"

namespace {

std::vector<seeds::NamedInput> trackHeaderSeeds() {
    using testkit::TrackHeaderSpec;
    std::vector<seeds::NamedInput> out;
    TrackHeaderSpec wrapped{.slotSizeKiB = 64, .slotCount = 10, .writeIndex = 5, .wrapped = true};
    out.push_back({"v5_wrapped", testkit::trackHeadV5(wrapped)});
    out.push_back({"early_wrapped", testkit::trackHeadEarly(wrapped)});
    // 0x80000000 slots is one more than a signed 32-bit count can hold, and at 1 KiB each they
    // amount to 2^41 bytes.
    TrackHeaderSpec big{.slotSizeKiB = 1, .slotCount = 0x80000000ull};
    out.push_back({"v5_range", testkit::trackHeadV5(big)});
    // The write index equals the slot count, so it lies one past the last slot, which is 2.
    TrackHeaderSpec v6{.slotCount = 3, .writeIndex = 3, .version = 6};
    out.push_back({"v6_clamp", testkit::trackHeadV5(v6)});
    // The data is zero but for its four leading 0xFF bytes, and the 512-byte header is zero
    // throughout.
    testkit::Bytes data(88, 0);
    data[0] = data[1] = data[2] = data[3] = 0xFF;
    out.push_back({"single", testkit::singlePictureFile(data, testkit::Bytes(512, 0))});
    return out;
}

} // namespace

VIDORIA_SEEDS(track_header, trackHeaderSeeds)
