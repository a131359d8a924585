// vidoria-cli verify TRACK [--json] [--salvage]: checks every recorded picture against its
// checksums.
#include "cli/cli.h"
#include "cli/picture_inspection.h"
#include "cli/walk_plan.h"

#include <cinttypes>
#include <cstdio>

namespace cli {

namespace {

constexpr const char* kVerifyUsage =
    "usage: vidoria-cli verify TRACK [--json] [--salvage]\n"
    "Reads every recorded picture and compares its data and header checksums. Positions whose\n"
    "slots lie beyond the end of the file are reported as one finding. Exit status 0 when\n"
    "every picture is intact, 1 when any is modified, unreadable or beyond the file.\n"
    "--salvage opens a track whose oldest or newest picture cannot be read.\n";

struct Tally {
    int64_t modified = 0;
    int64_t unreadable = 0;
};

// The finding of one picture, or null when it is intact.
const char* findingOf(const PictureInspection& picture, Tally& tally) {
    if (picture.result == kHeaderBadCheck) {
        ++tally.modified;
        return "header-check";
    }
    if (!picture.readable()) {
        ++tally.unreadable;
        return "unreadable";
    }
    if (picture.modified()) {
        ++tally.modified;
        return "modified";
    }
    return nullptr;
}

void printFinding(const PictureInspection& picture, const char* finding, bool json) {
    if (json) {
        std::printf("{\"position\":%d,\"slot\":%u,\"finding\":\"%s\",\"result\":%d,"
                    "\"storedCrc\":%u,\"dataCrc\":%u,\"reason\":%s}\n",
                    picture.position, picture.slot, finding, picture.result,
                    picture.headerValid() ? picture.header.storedDataChecksum : 0u, picture.dataCrc,
                    jsonString(picture.reason).c_str());
    } else {
        std::printf("position %d (slot %u): %s%s%s\n", picture.position, picture.slot, finding,
                    picture.reason.empty() ? "" : ": ", picture.reason.c_str());
    }
}

} // namespace

int runVerify(const Arguments& args) {
    const CommandLine line("verify", kVerifyUsage, {{"--json", false}, {"--salvage", false}}, args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, line.arguments()[0], line.has("--salvage"))) {
        return kExitUsage;
    }
    const bool json = line.has("--json");
    const int64_t count = reader.pictureCount();
    const WalkPlan plan = planWalk(reader, 0, count - 1);
    PictureInspector inspector(reader);
    PictureInspection picture;
    Tally tally;
    int64_t done = 0;
    ProgressBar progress("verifying", plan.walked);
    plan.forEach([&](TrackPosition p) {
        inspector.inspect(p, picture);
        progress.update(++done);
        if (const char* finding = findingOf(picture, tally)) {
            printFinding(picture, finding, json);
        }
    });
    if (plan.beyondFile > 0) {
        plan.printFinding(json);
    }
    const int64_t intact = plan.walked - tally.modified - tally.unreadable;
    if (json) {
        std::printf("{\"pictures\":%" PRId64 ",\"intact\":%" PRId64 ",\"modified\":%" PRId64
                    ",\"unreadable\":%" PRId64 ",\"beyondFile\":%" PRId64 "}\n",
                    count, intact, tally.modified, tally.unreadable, plan.beyondFile);
    } else {
        std::printf("%" PRId64 " pictures: %" PRId64 " intact, %" PRId64 " modified, %" PRId64
                    " unreadable, %" PRId64 " beyond the end of the file\n",
                    count, intact, tally.modified, tally.unreadable, plan.beyondFile);
    }
    return tally.modified + tally.unreadable + plan.beyondFile == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
