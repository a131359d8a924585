// The options that set up how a track is viewed (--scale, --pair-fields, --core,
// --camera-mask), shared by the commands that show pictures.
#pragma once

#include "cli/command_line.h"
#include "track/local_track_access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct ViewOptions {
    int64_t scale = 0;
    bool pairFields = false;
    int64_t cameraMask = CLocalTrackAccessOrlo::kAllCameras;
};

// The options of a command plus those that set up the view.
std::vector<CommandLine::Option> withViewOptions(std::vector<CommandLine::Option> options);

// False (after printing why) when an option is malformed. --core takes effect at once.
bool takeViewOptions(const CommandLine& line, ViewOptions& options);

// Opens the track (see openTrack) and sets up the reader as the options say.
bool openForViewing(CLocalTrackAccessOrlo& reader, const std::string& path,
                    const ViewOptions& options, bool salvage);

} // namespace cli
