// vidoria-cli mktrack OUT: writes a synthetic track.
#include "cli/cli.h"

#include "testkit/track_writer.h"

#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {
constexpr const char* kMkTrackUsage =
    "usage: vidoria-cli mktrack OUT [--pictures N]\n"
    "Writes a synthetic version-5 track of 64 KiB slots to OUT.\n";
} // namespace

int runMkTrack(Arguments args) {
    if (takeFlag(args, "--help")) {
        std::fputs(kMkTrackUsage, stdout);
        return kExitOk;
    }
    std::string pictures = "12";
    takeOption(args, "--pictures", pictures);
    const long count = std::strtol(pictures.c_str(), nullptr, 10);
    if (args.size() != 1 || count < 1 || count > 100000) {
        std::fputs(kMkTrackUsage, stderr);
        return kExitUsage;
    }
    testkit::TrackHeaderSpec spec;
    spec.slotCount = static_cast<uint64_t>(count) + 4;
    spec.writeIndex = static_cast<uint64_t>(count);
    testkit::TrackBuilder track(spec);
    if (!testkit::writeFile(args[0], track.bytes())) {
        printError("cannot write " + args[0]);
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace cli
