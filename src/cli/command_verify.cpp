// vidoria-cli verify TRACK [--json] [--salvage]: checks every recorded picture against its
// checksums.
#include "cli/cli.h"
#include "cli/ordered_jobs.h"
#include "cli/picture_inspection.h"
#include "cli/walk_plan.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

namespace cli {

namespace {

constexpr const char* kVerifyUsage =
    "usage: vidoria-cli verify TRACK [--json] [--salvage] [--jobs N]\n"
    "Reads every recorded picture and compares its data and header checksums. Positions whose\n"
    "slots lie beyond the end of the file are reported as one finding. Exit status 0 when\n"
    "every picture is intact, 1 when any is modified, unreadable or beyond the file.\n"
    "--salvage opens a track whose oldest or newest picture cannot be read.\n"
    "--jobs N reads and checks N pictures at once (default: the available cores); the\n"
    "output is that of one job.\n";

// Counts over the inspected pictures. A header that fails its check counts as modified, and
// positions beyond the end of the file are not in here: the walk plan counts those.
struct Tally {
    int64_t modified = 0;
    int64_t unreadable = 0;
};

// The finding of one picture, or null when it is intact.
const char* findingOf(const PictureInspection& picture, Tally& tally) {
    // The order of the tests matters. A failed header check is taken first, so that it counts as
    // modified and keeps a finding of its own, whatever readable() says of such a picture. Each
    // picture raises at most one counter, on which the subtraction for the intact pictures in
    // runVerify depends.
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

// Without a valid header there is no stored checksum to show, and storedCrc is printed as 0. The
// finding is one of the fixed words from findingOf and needs no escaping, while the reason is free
// text and goes through jsonString.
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

// Checking a picture in memory costs little next to opening the track for one more job.
constexpr size_t kPicturesPerJob = 256;

// Pictures a job checks at a time: the jobs meet seldom.
constexpr size_t kPicturesPerChunk = 64;

// What one job reads with: a reader of its own and its record buffer.
struct VerifyJob {
    // The inspector is built over this reader, so the reader has to be declared first: members are
    // destroyed in reverse order, and the inspector goes before the reader it works with.
    CLocalTrackAccessOrlo reader;
    std::unique_ptr<PictureInspector> inspector;
};

} // namespace

int runVerify(const Arguments& args) {
    const CommandLine line("verify", kVerifyUsage,
                           {{"--json", false}, {"--salvage", false}, {"--jobs", true}}, args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    int64_t jobs = 1;
    if (!takeJobs(line, jobs)) {
        return kExitUsage;
    }
    // Held by pointer because the jobs must not move when the vector grows: each inspector was
    // given its job's reader, and `reader` below refers into the first job while more are added.
    std::vector<std::unique_ptr<VerifyJob>> workers;
    // A job that fails to open stays in `workers` without an inspector. Both callers therefore end
    // the command on false and never start the walk with it.
    const auto openJob = [&] {
        workers.push_back(std::make_unique<VerifyJob>());
        VerifyJob& job = *workers.back();
        if (!openTrack(job.reader, line.arguments()[0], line.has("--salvage"))) {
            return false;
        }
        job.inspector = std::make_unique<PictureInspector>(job.reader);
        return true;
    };
    // The first job is opened on its own, since the number of pictures has to be known before it
    // can be decided how many jobs are worth opening.
    if (!openJob()) {
        return kExitUsage;
    }
    const CLocalTrackAccessOrlo& reader = workers.front()->reader;
    const bool json = line.has("--json");
    const int64_t count = reader.pictureCount();
    const WalkPlan plan = planWalk(reader, 0, count - 1);
    // The jobs ask for pictures by a running number, so the plan's positions are laid out in a
    // list: item i of the run is positions[i], which need not be position i.
    std::vector<TrackPosition> positions;
    plan.forEach([&](TrackPosition p) { positions.push_back(p); });
    while (workers.size() < jobsFor(jobs, positions.size(), kPicturesPerJob)) {
        if (!openJob()) {
            return kExitUsage;
        }
    }
    Tally tally;
    int64_t done = 0;
    ProgressBar progress("verifying", plan.walked);
    // The fourth argument allows four chunks per worker, so with 8 workers it is 4 * 64 * 8 = 2048
    // pictures.
    runOrdered<VerifyJob, PictureInspection>(
        workers, positions.size(), kPicturesPerChunk, 4 * kPicturesPerChunk * workers.size(),
        [&](VerifyJob& job, size_t i) {
            // This part runs in the jobs at once. It touches its own job and the list of
            // positions, which no longer changes, and returns its result by value.
            PictureInspection picture;
            job.inspector->inspect(positions[i], picture);
            return picture;
        },
        [&](size_t, const PictureInspection& picture) {
            // Progress, tally and output belong in this part alone. They have no lock and rely on
            // results arriving one at a time and in order, which also makes the output that of a
            // single job.
            progress.update(++done);
            if (const char* finding = findingOf(picture, tally)) {
                printFinding(picture, finding, json);
            }
            return true;
        });
    if (plan.beyondFile > 0) {
        plan.printFinding(json);
    }
    // Counted from the walked positions and not from `count`, because positions beyond the file
    // were never inspected. With 990 walked, 3 modified and 2 unreadable, 985 are intact.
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
