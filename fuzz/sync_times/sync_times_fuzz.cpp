// Reads any bytes as a track into a time index, as vidoria-cli sync and the compare window do,
// and asks the synchronisation model of that track (twice, one copy offset) what it shows and
// where its steps go. The index may hold no more pictures than the file has slots; a shown
// picture must lie at or before the time asked, a step must move the master time the way it
// says, and a run of steps must end within one step per indexed picture.
#include "fuzz_target.h"
#include "quiet_reader.h"

#include "platform/binary_file.h"
#include "sync/picture_time_reader.h"
#include "sync/sync_model.h"
#include "track/local_track_access.h"

#include <vector>

namespace {

constexpr const char* kTrackPath = "fuzz-input.trk";

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void ask(const tracksync::TrackTimes& read, uint64_t heldSlots) {
    const tracksync::PictureTimes& times = read.times;
    check(times.size() <= heldSlots);
    for (size_t i = 1; i < times.size(); ++i) {
        check(times[i - 1].timeMs <= times[i].timeMs);
    }
    std::vector<tracksync::PictureTimes> tracks{times, times};
    tracksync::SyncModel model(std::move(tracks));
    model.setOffset(1, 1500);
    model.setCameraMask(1, 0x5);
    for (size_t track = 0; track < 2; ++track) {
        if (const std::optional<tracksync::PictureTime> shown = model.shown(track)) {
            check(shown->timeMs + model.offset(track) <= model.master());
            check(tracksync::admits(model.cameraMask(track), shown->camera));
        }
    }
    size_t steps = 0;
    for (int64_t before = model.master(); model.stepForward(); before = model.master()) {
        check(model.master() > before);
        check(++steps <= 2 * times.size());
    }
    for (int64_t before = model.master(); model.stepBack(); before = model.master()) {
        check(model.master() < before);
        check(++steps <= 4 * times.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CLocalTrackAccessOrlo* reader = [] {
        CLocalTrackAccessOrlo* r = makeQuietReader();
        r->setSalvage(true);
        return r;
    }();
    platform::setMemoryFile(kTrackPath, data, size);
    if (reader->open(kTrackPath)) {
        ask(tracksync::readPictureTimes(*reader),
            slotsInFile(reader->layout(), reader->fileSize()));
        reader->close();
    }
    platform::setMemoryFile(kTrackPath, nullptr, 0);
    return 0;
}
