/*
 * Turns the picture headers of a track's slot ring into a PictureTimes index. The loop goes over
 * the slots the file holds, maps each slot to its position in the recording, and skips slots that
 * lie outside the recording. A header that reads, parses and has a converted time becomes one
 * PictureTime; the others only raise a counter. The index is built once, after the loop, so a
 * cancelled run still yields a sorted index of what was read up to then.
 */
#include "sync/picture_time_reader.h"

#include "base/picture_record.h"
#include "header/picture_header.h"
#include "track/local_track_access.h"

#include <algorithm>
#include <vector>

namespace tracksync {

namespace {

// Progress is asked at slots 0, 1024, 2048 and so on, so after a request to cancel at most 1024
// more headers are read.
constexpr int64_t kProgressEvery = 1024;

} // namespace

TrackTimes readPictureTimes(CLocalTrackAccessOrlo& reader, const ReadProgress& progress) {
    TrackTimes result;
    const int64_t count = reader.pictureCount();
    const auto slots = static_cast<int64_t>(reader.slotCount());
    // Must come before the modulo below, which would divide by zero with no slots. Such a track
    // gives an empty result with both counters 0, and progress is not called.
    if (count <= 0 || slots <= 0) {
        return result;
    }
    const int64_t held = static_cast<int64_t>(slotsInFile(reader.layout(), reader.fileSize()));
    // Reduced below slots so that slot + slots - first in the loop cannot become negative.
    const int64_t first = reader.first() % slots;
    std::vector<PictureTime> pictures;
    // The header's count may be far larger than the file, so the smaller of the two bounds the
    // memory reserved here.
    pictures.reserve(static_cast<size_t>(std::min(count, held)));
    uint8_t header[kPictureHeaderBytes];
    PictureHeader parsed;
    int64_t recordedInFile = 0;
    // Slot s holds position (s - first) mod N; going by slot reads the file front to back.
    for (int64_t slot = 0; slot < held; ++slot) {
        // An empty progress function is skipped by the first test. The call at slot 0 comes before
        // any header is read, so a caller can cancel without any reading.
        if (progress && slot % kProgressEvery == 0 && !progress(slot, held)) {
            result.cancelled = true;
            break;
        }
        // Slots is added first because % in C++ keeps the sign of the dividend. With 10 slots and
        // first 7, slot 7 gives (7 + 10 - 7) % 10 = 0, the oldest position, and slot 2 gives (2 +
        // 10 - 7) % 10 = 5.
        const int64_t p = (slot + slots - first) % slots;
        if (p >= count) {
            continue; // a slot outside the recording of a ring that has not wrapped
        }
        // Counted before the header is read, so an unreadable picture still counts as held by the
        // file and does not turn up in beyondFile as well.
        ++recordedInFile;
        const auto at = static_cast<TrackPosition>(p);
        // The order matters: parse may only look at the buffer once readPicture has filled it, and
        // timeConverted only means something after a successful parse. One failure of the three is
        // enough to leave the picture out.
        if (!reader.readPicture(at, header, nullptr) ||
            parsed.parse(header, kPictureHeaderBytes) != kHeaderOk || !parsed.timeConverted) {
            ++result.unreadable;
            continue;
        }
        // firstField is consulted for field pictures only; for a whole frame it plays no part.
        const PictureField field = !parsed.fieldPicture ? PictureField::Frame
                                   : parsed.firstField  ? PictureField::First
                                                        : PictureField::Second;
        pictures.push_back({parsed.time, at, header[kCameraByteOffset], field});
    }
    // After a cancel the slots not yet visited would wrongly count as lying beyond the file, so
    // beyondFile stays 0. In a full run with 100 recorded pictures, of which 60 lie in the file,
    // it becomes 40.
    if (!result.cancelled) {
        result.beyondFile = count - recordedInFile;
        if (progress) {
            // The closing call reports the work as complete; its answer is ignored, since nothing
            // is left to stop.
            progress(held, held);
        }
    }
    result.times = PictureTimes(std::move(pictures));
    reader.clearMessageText();
    return result;
}

} // namespace tracksync
