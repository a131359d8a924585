// The track reader of a fuzz target: failures are reported nowhere, so that a run costs only
// the reading.
#pragma once

#include "track/local_track_access.h"

class SilentReporter final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view) override {}
};

// A reader made once per process, reporting to nobody.
inline CLocalTrackAccessOrlo* makeQuietReader() {
    static SilentReporter silent;
    return new CLocalTrackAccessOrlo(&silent);
}
