// Walks any bytes as a track the way vidoria-cli verify and list do: a salvage opening, the
// walk plan over the recorded positions and over every slot, and the inspection of each
// position walked. A walk that reaches a slot beyond the end of the file, or more positions
// than the file has slots, is a finding: such a header must not make the walk run for hours.
#include "fuzz_target.h"
#include "quiet_reader.h"

#include "cli/picture_inspection.h"
#include "cli/walk_plan.h"
#include "platform/binary_file.h"
#include "track/local_track_access.h"

namespace {

constexpr const char* kTrackPath = "fuzz-input.trk";

void walk(CLocalTrackAccessOrlo& reader, int64_t from, int64_t to) {
    const cli::WalkPlan plan = cli::planWalk(reader, from, to);
    if (plan.walked > static_cast<int64_t>(plan.heldSlots) || plan.walked < 0 ||
        plan.beyondFile < 0) {
        __builtin_trap();
    }
    cli::PictureInspector inspector(reader);
    cli::PictureInspection picture;
    plan.forEach([&](TrackPosition p) {
        if (p < from || p > to || slotOfPosition(reader.layout(), p) >= plan.heldSlots) {
            __builtin_trap();
        }
        inspector.inspect(p, picture);
        if (picture.readable()) {
            picture.modified();
        }
    });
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
        walk(*reader, 0, reader->pictureCount() - 1);
        walk(*reader, 0, static_cast<int64_t>(reader->slotCount()) - 1);
        reader->close();
    }
    platform::setMemoryFile(kTrackPath, nullptr, 0);
    return 0;
}
