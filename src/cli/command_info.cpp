// vidoria-cli info TRACK [--json]: what the track header says, and the times of the first and
// last recorded picture.
#include "cli/cli.h"
#include "cli/walk_plan.h"

#include "base/time_stamp.h"
#include "evidence/track_report.h"
#include "track/local_track_access.h"

#include <cinttypes>
#include <cstdio>

namespace cli {

namespace {

// Gives the time to the second; milliseconds are not shown by this command.
std::string dateTime(const CalendarTime& t) {
    return formatDate(t.day, t.month, t.year) + " " + formatTime(t.hour, t.minute, t.second);
}

constexpr const char* kInfoUsage =
    "usage: vidoria-cli info TRACK [--json] [--salvage]\n"
    "Shows the form, slot size, slot count (and how many slots the file holds), write index,\n"
    "whether the ring has wrapped, the number of recorded pictures and the times of the\n"
    "first and last of them. --salvage opens a track whose oldest or newest picture cannot\n"
    "be read; its times are then unknown.\n";

} // namespace

int runInfo(const Arguments& args) {
    const CommandLine line("info", kInfoUsage, {{"--json", false}, {"--salvage", false}}, args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, line.arguments()[0], line.has("--salvage"))) {
        return kExitUsage;
    }
    const TrackLayout& layout = reader.layout();
    // Worked out from the file's real size and printed beside the header's slot count, so a file
    // shorter than its header claims shows up as two different numbers.
    const uint64_t held = slotsInFile(layout, reader.fileSize());
    // No times: a salvaged track whose end pictures cannot be read, or a ring without a
    // recorded picture.
    const bool known =
        reader.firstPictureTime().has_value() && reader.lastPictureTime().has_value();
    // The optionals are dereferenced only when both hold a time. If just one end is known, neither
    // is shown.
    const std::string first = known ? dateTime(*reader.firstPictureTime()) : "";
    const std::string last = known ? dateTime(*reader.lastPictureTime()) : "";
    if (line.has("--json")) {
        // The quotes are added here and not in the format string, so that a missing time becomes a
        // bare JSON null and not the text "null".
        const std::string quotedFirst = known ? "\"" + first + "\"" : "null";
        const std::string quotedLast = known ? "\"" + last + "\"" : "null";
        // The form name goes between quotes as it stands, so a form's name must not contain
        // characters that JSON needs escaped.
        std::printf("{\"form\":\"%s\",\"slotSize\":%" PRIu64 ",\"slotCount\":%u,"
                    "\"slotsInFile\":%" PRIu64 ",\"writeIndex\":%u,\"wrapped\":%s,"
                    "\"pictures\":%d,\"first\":%s,\"last\":%s}\n",
                    trackFormName(layout.form), layout.slotSize, layout.header.slotCount, held,
                    layout.range.writeIndex, layout.wrapped ? "true" : "false",
                    reader.pictureCount(), quotedFirst.c_str(), quotedLast.c_str());
        return kExitOk;
    }
    // Used only when the times are missing. It tells a ring that holds no picture from a salvaged
    // track whose end pictures could not be read.
    const char* unknown = reader.endTimesKnown()
                              ? "none (no recorded picture)"
                              : "unknown (the oldest or newest picture cannot be read)";
    std::printf("form:          %s\n", trackFormName(layout.form));
    std::printf("slot size:     %" PRIu64 " bytes\n", layout.slotSize);
    std::printf("slot count:    %u (%" PRIu64 " in the file)\n", layout.header.slotCount, held);
    std::printf("write index:   %u\n", layout.range.writeIndex);
    std::printf("wrapped:       %s\n", layout.wrapped ? "yes" : "no");
    std::printf("pictures:      %d\n", reader.pictureCount());
    // Both lines fall back to the same text, since the times are known together or not at all.
    // Missing times do not change the exit status, which stays 0.
    std::printf("first picture: %s\n", known ? first.c_str() : unknown);
    std::printf("last picture:  %s\n", known ? last.c_str() : unknown);
    return kExitOk;
}

} // namespace cli
