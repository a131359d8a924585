// Builds the time index of an open track: the header of every recorded picture is read once
// (512 bytes each, in slot order, so the file is read front to back), never the picture data.
#pragma once

#include "sync/picture_times.h"

#include <cstdint>
#include <functional>

class CLocalTrackAccessOrlo;

namespace tracksync {

struct TrackTimes {
    PictureTimes times;
    // Recorded pictures left out of the index: those whose header cannot be read or parsed or
    // whose date and time cannot be converted (such as month 13), and those whose slots lie
    // beyond the end of the file (a header may claim far more slots than the file holds; they
    // are counted, not read).
    int64_t unreadable = 0;
    int64_t beyondFile = 0;
    bool cancelled = false;
};

// Called now and then with the slots read so far and the slots to read; returning false stops
// the reading (the index then holds what was read, and cancelled is set).
using ReadProgress = std::function<bool(int64_t done, int64_t total)>;

// Reads only headers: the reader's position and shown picture are not touched, its message
// text is cleared at the end (the failures are counted instead).
TrackTimes readPictureTimes(CLocalTrackAccessOrlo& reader, const ReadProgress& progress = {});

} // namespace tracksync
