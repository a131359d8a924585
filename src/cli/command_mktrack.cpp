// vidoria-cli mktrack OUT [--preset NAME] [--pictures N] [--cameras K]: a synthetic track.
#include "cli/cli.h"

#include "testkit/demo_tracks.h"

#include <cstdio>

namespace cli {

namespace {

constexpr const char* kMkTrackUsage =
    "usage: vidoria-cli mktrack OUT [--preset demo|pal|ntsc|mixed|damaged] [--pictures N]\n"
    "                           [--cameras K]\n"
    "Writes a synthetic track of N frames (default 12) of K cameras (default 4) to OUT:\n"
    "  demo     625-line field codec frames in a wrapped ring\n"
    "  pal      625-line field codec frames\n"
    "  ntsc     525-line field codec frames\n"
    "  mixed    field codec frames with JPEG, SNAKE and MPEG-2 pictures among them\n"
    "  damaged  frames with a changed picture, a damaged stream, an empty and a cut record\n";

} // namespace

// Takes its own copy of the arguments, because each recognised option is removed from the list
// until just OUT should remain.
int runMkTrack(Arguments args) {
    if (printHelp(args, kMkTrackUsage)) {
        return kExitOk;
    }
    testkit::DemoTrackSpec spec;
    std::string text;
    int64_t number = 0;
    // Without --preset the second test is not reached, and the preset that the spec starts with
    // stays.
    if (takeOption(args, "--preset", text) && !testkit::parseDemoPreset(text, spec.preset)) {
        printError("unknown preset " + text);
        return kExitUsage;
    }
    if (takeOption(args, "--pictures", text)) {
        // The limits keep the number well inside an int, so the cast below loses nothing. The
        // camera count is handled in the same way.
        if (!parseNumber(text, 10, 1, 100000, number)) {
            printError("--pictures takes 1 to 100000");
            return kExitUsage;
        }
        spec.pictures = static_cast<int>(number);
    }
    if (takeOption(args, "--cameras", text)) {
        if (!parseNumber(text, 10, 1, 24, number)) {
            printError("--cameras takes 1 to 24");
            return kExitUsage;
        }
        spec.cameras = static_cast<int>(number);
    }
    // This has to follow the options above: any that were still in the list would be taken for
    // unknown ones or for surplus arguments.
    if (!noUnknownOptions(args, kMkTrackUsage) || args.size() != 1) {
        std::fputs(kMkTrackUsage, stderr);
        return kExitUsage;
    }
    ProgressBar progress("encoding", spec.pictures);
    // The whole track is built in memory before the file is written, so memory use grows with
    // --pictures.
    const testkit::Bytes track =
        testkit::makeDemoTrack(spec, [&progress](int done, int) { progress.update(done); });
    if (!testkit::writeFile(args[0], track)) {
        printError("cannot write " + args[0]);
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace cli
