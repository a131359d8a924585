// Seeds for fuzz_track_walk: small tracks of JPEG and typed pictures and a single picture.
#include "seed_registry.h"

#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"

#include <algorithm>

namespace {

std::vector<seeds::NamedInput> trackWalkSeeds() {
    using namespace testkit;
    const Bytes jpeg = encodeJpeg(colourBarsRgb(32, 16), 32, 16, 80);
    std::vector<seeds::NamedInput> out;
    TrackBuilder jpegTrack({.slotSizeKiB = 2, .slotCount = 4, .writeIndex = 1, .wrapped = true});
    for (uint32_t slot = 0; slot < 4; ++slot) {
        // Second and camera both equal the slot number, so each picture can be told from the
        // others by its header.
        EarlyHeaderSpec spec;
        spec.second = static_cast<int>(slot);
        spec.camera = static_cast<uint8_t>(slot);
        // The record is built to the builder's own slot size, so a change of slotSizeKiB above
        // carries through to here.
        jpegTrack.setRecord(slot, pictureRecord(earlyHeader(spec), jpeg, jpegTrack.slotSize()));
    }
    out.push_back({"jpeg_track", jpegTrack.bytes()});

    // The write index equals the slot count without the wrapped flag: every slot is filled, but
    // none is marked as overwritten.
    TrackBuilder fields({.slotSizeKiB = 2, .slotCount = 3, .writeIndex = 3});
    for (uint32_t slot = 0; slot < 3; ++slot) {
        TypedHeaderSpec spec;
        spec.milliseconds = static_cast<uint16_t>(slot);
        // Slots 0 and 2 get 0x05 and slot 1 gets 0x04, so the flags of neighbouring slots differ
        // in bit 0 only.
        spec.flags = slot % 2 == 0 ? 0x05 : 0x04;
        fields.setRecord(slot,
                         pictureRecord(typedHeader(spec), Bytes(40, 0x11), fields.slotSize()));
    }
    out.push_back({"field_track", fields.bytes()});

    Bytes data(jpeg.size() + 4, 0xFF); // the marker, then the JPEG
    // Copying from offset 4 over the 0xFF fill leaves just the first four bytes as the marker.
    std::copy(jpeg.begin(), jpeg.end(), data.begin() + 4);
    out.push_back({"single_picture", singlePictureFile(data, earlyHeader({}))});
    return out;
}

} // namespace

VIDORIA_SEEDS(track_walk, trackWalkSeeds)
