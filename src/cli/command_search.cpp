// vidoria-cli search TRACK --at "YYYY-MM-DD HH:MM:SS": the date and time search.
#include "cli/cli.h"

#include "base/time_stamp.h"
#include "track/local_track_access.h"

#include <cstdio>

namespace cli {

namespace {

constexpr const char* kSearchUsage =
    "usage: vidoria-cli search TRACK --at \"YYYY-MM-DD HH:MM:SS\"\n"
    "Finds the earliest recorded picture at or after the local date and time and prints its\n"
    "position (the first picture for an earlier time, the last for a later one).\n";

bool parseLocalTime(const std::string& text, TimeStamp& target) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6) {
        return false;
    }
    return target.setLocal(day, month, year, hour, minute, second, 0, false);
}

} // namespace

int runSearch(Arguments args) {
    if (printHelp(args, kSearchUsage)) {
        return kExitOk;
    }
    std::string at;
    TimeStamp target;
    if (!takeOption(args, "--at", at) || !noUnknownOptions(args, kSearchUsage) ||
        args.size() != 1) {
        std::fputs(kSearchUsage, stderr);
        return kExitUsage;
    }
    if (!parseLocalTime(at, target)) {
        printError("not a date and time: " + at + " (expected YYYY-MM-DD HH:MM:SS)");
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, args[0]) || !reader.initialize()) {
        return kExitUsage;
    }
    if (reader.pictureCount() == 0) {
        printError(args[0] + ": the track holds no recorded picture");
        return kExitFinding;
    }
    reader.setSearch(target.toMs(), 0, static_cast<TrackPosition>(reader.last() - reader.first()));
    reader.clearMessageText();
    while (reader.searchStep()) {
    }
    if (reader.messageText()[0] != '\0' && !reader.hasPicture()) {
        printError("search stopped at position " + std::to_string(reader.currentPosition()) + ": " +
                   reader.messageText());
        return kExitFinding;
    }
    std::printf("%d\n", reader.currentPosition());
    return kExitOk;
}

} // namespace cli
