// vidoria-cli search TRACK --at "YYYY-MM-DD HH:MM:SS": the date and time search.
#include "cli/cli.h"
#include "cli/local_time_argument.h"

#include "base/time_stamp.h"
#include "track/local_track_access.h"

#include <cstdio>

namespace cli {

namespace {

constexpr const char* kSearchUsage =
    "usage: vidoria-cli search TRACK --at \"YYYY-MM-DD HH:MM:SS\" [--json]\n"
    "Finds the earliest recorded picture at or after the local date and time, as the viewer's\n"
    "search does, prints its position (the first picture for an earlier time, the last for a\n"
    "later one) and shows it. The search halves the recorded range by the pictures' times and\n"
    "so relies on their time order: on a track out of time order it ends on a picture whose\n"
    "time is at or after the target while its predecessor's is before, which need not be the\n"
    "earliest such picture. Exit status 1 when a header on the way cannot be read, or when\n"
    "the search ends on a picture that cannot be shown (its position is still printed).\n"
    "--json prints {\"position\", \"shown\", \"message\"}.\n";

// A null position means the search gave no result: JSON then prints null for it and the text form
// leaves the number out. The text form has no place for `shown`, so there a picture that could not
// be shown differs from a success by the message and the exit status alone.
void printResult(bool json, const int* position, bool shown, const std::string& message) {
    if (json) {
        const std::string where = position != nullptr ? std::to_string(*position) : "null";
        std::printf("{\"position\":%s,\"shown\":%s,\"message\":%s}\n", where.c_str(),
                    shown ? "true" : "false", jsonString(message).c_str());
        return;
    }
    if (position != nullptr) {
        std::printf("%d\n", *position);
    }
    if (!message.empty()) {
        printError(message);
    }
}

} // namespace

int runSearch(const Arguments& args) {
    const CommandLine line("search", kSearchUsage, {{"--at", true}, {"--json", false}}, args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    if (!line.has("--at")) {
        return line.usageError("--at is missing");
    }
    const std::string at = line.value("--at");
    TimeStamp target;
    if (!parseLocalTime(at, target)) {
        return line.usageError("not a date and time: " + at + " (expected YYYY-MM-DD HH:MM:SS)");
    }
    const std::string& path = line.arguments()[0];
    const bool json = line.has("--json");
    CLocalTrackAccessOrlo reader;
    if (!reader.initialize() || !openTrack(reader, path)) {
        return kExitUsage;
    }
    // An empty track has to leave here, because the search bounds below are made from its first
    // and last picture. The JSON line is still printed, with a null position.
    if (reader.pictureCount() == 0) {
        printResult(json, nullptr, false, path + ": the track holds no recorded picture");
        return kExitFinding;
    }
    // The bounds count from the oldest picture, whatever number that one carries: with first 100
    // and last 149 the search starts on 0 to 49.
    reader.setSearch(target.toMs(), 0, static_cast<TrackPosition>(reader.last() - reader.first()));
    // Messages left over from opening the track are dropped, so that readerMessage further down
    // speaks of the search.
    reader.clearMessageText();
    // A search ends with both bounds on the found position; a header that cannot be read
    // stops it earlier, with the bounds apart.
    const bool searching = reader.searchLower() != reader.searchUpper();
    // The condition does all the work. searchStep ends the loop both when the search is done and
    // when a header stops it; the bounds tell the two apart afterwards.
    while (searching && reader.searchStep()) {
    }
    // With a single picture the bounds are 0 and 0 from the start and no step runs. Nothing has
    // moved the reader yet, so the picture is fetched here before hasPicture is asked.
    if (!searching) {
        reader.moveTo(reader.searchLower(), true);
    } else if (reader.searchLower() != reader.searchUpper()) {
        // The position where the search broke off is no answer, so it goes into the message only
        // and the result's position stays null.
        const int position = reader.currentPosition();
        printResult(json, nullptr, false,
                    "a header could not be read at position " + std::to_string(position) + ": " +
                        readerMessage(reader));
        return kExitFinding;
    }
    const int position = reader.currentPosition();
    // Here the bounds have met, so the position is a valid answer and is printed even though its
    // picture cannot be shown.
    if (!reader.hasPicture()) {
        printResult(json, &position, false,
                    "the search ended on a picture that could not be shown at position " +
                        std::to_string(position) + ": " + readerMessage(reader));
        return kExitFinding;
    }
    printResult(json, &position, true, "");
    return kExitOk;
}

} // namespace cli
