// The track reader of a fuzz target: message boxes and report echoes go nowhere, so that a
// run costs only the reading.
#pragma once

#include "platform/message_box.h"
#include "track/local_track_access.h"

class SilentMessageBoxes final : public platform::MessageBoxService {
public:
    void show(std::string_view, std::string_view, platform::MessageIcon) override {}
};

// A reader made once per process, with the message boxes silenced.
inline CLocalTrackAccessOrlo* makeQuietReader() {
    static SilentMessageBoxes boxes;
    platform::setMessageBoxService(&boxes);
    auto* reader = new CLocalTrackAccessOrlo;
    reader->setReportEcho(false);
    return reader;
}
