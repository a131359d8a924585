// vidoria-cli info TRACK [--json]: what the track header says, and the times of the first and
// last recorded picture.
#include "cli/cli.h"

#include "base/time_stamp.h"
#include "track/local_track_access.h"

#include <cinttypes>
#include <cstdio>

namespace cli {

namespace {

const char* formName(TrackForm form) {
    switch (form) {
    case TrackForm::Version5:
        return "v5";
    case TrackForm::Early:
        return "early";
    case TrackForm::SinglePicture:
        return "single";
    }
    return "?";
}

std::string dateTime(const CalendarTime& t) {
    return formatDate(t.day, t.month, t.year) + " " + formatTime(t.hour, t.minute, t.second);
}

constexpr const char* kInfoUsage =
    "usage: vidoria-cli info TRACK [--json]\n"
    "Shows the form, slot size, slot count, write index, whether the ring has wrapped, the\n"
    "number of recorded pictures and the times of the first and last of them.\n";

} // namespace

int runInfo(Arguments args) {
    if (printHelp(args, kInfoUsage)) {
        return kExitOk;
    }
    const bool json = takeFlag(args, "--json");
    if (!noUnknownOptions(args, kInfoUsage)) {
        return kExitUsage;
    }
    if (args.size() != 1) {
        std::fputs(kInfoUsage, stderr);
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, args[0])) {
        return kExitUsage;
    }
    const TrackLayout& layout = reader.layout();
    const std::string first = dateTime(reader.firstPictureTime().value_or(CalendarTime{}));
    const std::string last = dateTime(reader.lastPictureTime().value_or(CalendarTime{}));
    if (json) {
        std::printf("{\"form\":\"%s\",\"slotSize\":%" PRIu64 ",\"slotCount\":%u,"
                    "\"writeIndex\":%u,\"wrapped\":%s,\"pictures\":%d,\"first\":\"%s\","
                    "\"last\":\"%s\"}\n",
                    formName(layout.form), layout.slotSize, layout.header.slotCount,
                    layout.range.writeIndex, layout.wrapped ? "true" : "false",
                    reader.pictureCount(), first.c_str(), last.c_str());
    } else {
        std::printf("form:          %s\n", formName(layout.form));
        std::printf("slot size:     %" PRIu64 " bytes\n", layout.slotSize);
        std::printf("slot count:    %u\n", layout.header.slotCount);
        std::printf("write index:   %u\n", layout.range.writeIndex);
        std::printf("wrapped:       %s\n", layout.wrapped ? "yes" : "no");
        std::printf("pictures:      %d\n", reader.pictureCount());
        std::printf("first picture: %s\n", first.c_str());
        std::printf("last picture:  %s\n", last.c_str());
    }
    return kExitOk;
}

} // namespace cli
