// Opens any bytes as a track file and walks it as the viewer does: moves both ways with and
// without field pairing and past filtered cameras, and the date and time search. The bytes are
// read from memory through the platform's binary-file interface, so no file is written.
#include "fuzz_target.h"
#include "quiet_reader.h"

#include "platform/binary_file.h"
#include "track/local_track_access.h"

#include <string>

namespace {

constexpr const char* kTrackPath = "fuzz-input.trk";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CLocalTrackAccessOrlo* reader = [] {
        CLocalTrackAccessOrlo* r = makeQuietReader();
        r->initialize();
        return r;
    }();
    platform::setMemoryFile(kTrackPath, data, size);
    if (reader->open(kTrackPath)) {
        for (bool pairing : {false, true}) {
            reader->setFieldPairing(pairing);
            reader->moveTo(0, true);
            for (int i = 0; i < 4; ++i) {
                reader->move(1, true);
            }
            reader->move(-2, false);
            reader->move(-1, false);
            reader->fillPictureInfo();
            reader->statusText();
        }
        reader->setCameraMask(0x5);
        reader->moveTo(1, true);
        reader->setSearch(reader->currentHeader().time, 0,
                          static_cast<TrackPosition>(reader->last() - reader->first()));
        for (int i = 0; i < 4 && reader->searchStep(); ++i) {
        }
        if (reader->beginProcessing()) {
            reader->endProcessing();
        }
        reader->processedPixels();
        reader->close();
    }
    platform::setMemoryFile(kTrackPath, nullptr, 0);
    return 0;
}
