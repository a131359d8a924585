// vidoria-cli: inspect, verify, search and export Orlo tracks from the command line.
#include "cli/cli.h"
#include "platform/replacing_file.h"
#include "runtime/debug_log.h"

#include <cstdio>
#include <cstring>

namespace {

// One row of the command table: the word typed, the function that takes the remaining arguments
// and returns the exit code, and the summary for the usage text.
struct Command {
    const char* name;
    int (*run)(const cli::Arguments&);
    const char* summary;
};

// Both the dispatch in main and the usage text read this table, so a new row serves both. The
// usage text keeps this order.
constexpr Command kCommands[] = {
    {"info", cli::runInfo, "what the track header says, and the times of the end pictures"},
    {"list", cli::runList, "one line per position: header fields, kind, size, checksums"},
    {"verify", cli::runVerify, "check every recorded picture against its checksums"},
    {"search", cli::runSearch, "find the first picture at or after a local date and time"},
    {"export", cli::runExport, "write the picture shown at a position as BMP or JPEG"},
    {"export-all", cli::runExportAll, "write every (or every K-th) recorded picture to a folder"},
    {"sync", cli::runSync, "the pictures several tracks show at one moment of a common clock"},
    {"export-video", cli::runExportVideo, "write a range as a video timed by the recording"},
    {"report", cli::runReport, "the chain-of-custody report of a track, as JSON or PDF"},
    {"timeline", cli::runTimeline,
     "the timeline plot of a track (cameras, gaps, damage) as PNG or SVG"},
};

void printUsage(std::FILE* out) {
    std::fputs("usage: vidoria-cli [--help] [--version] COMMAND [ARGS]\n\nCommands:\n", out);
    for (const Command& c : kCommands) {
        // The longest name, export-video, has 12 characters, so a width of 13 keeps the summaries
        // in one column. A name of 14 or more would push its own summary to the right.
        std::fprintf(out, "  %-13s %s\n", c.name, c.summary);
    }
    std::fputs("\nRun 'vidoria-cli COMMAND --help' for the options of a command. Synthetic\n"
               "tracks to try it on come from vidoria-mktrack.\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    // Both calls come before any command is picked, so they are in force whichever one runs.
    startDebugLog();
    platform::removeTemporaryFilesOnSignal();
    // This test must come first, because the lines below read argv[1]. A missing command is a
    // usage error on stderr, while a requested --help goes to stdout and succeeds.
    if (argc < 2) {
        printUsage(stderr);
        return cli::kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(stdout);
        return cli::kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("vidoria-cli %s\n", VIDORIA_VERSION);
        return cli::kExitOk;
    }
    const std::string command = argv[1];
    // The command gets only what follows its own name; with argc at 2 the two pointers meet and
    // args is empty.
    const cli::Arguments args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        // The whole name has to match, so "export" does not select "export-all", and the order of
        // the rows has no effect here.
        if (command == c.name) {
            return c.run(args);
        }
    }
    cli::printError("unknown command '" + command + "' (see vidoria-cli --help)");
    return cli::kExitUsage;
}
