// vidoria-cli: inspect, verify, search and export Orlo tracks from the command line.
#include "cli/cli.h"
#include "runtime/debug_log.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage = "usage: vidoria-cli [--help] [--version] COMMAND [ARGS]\n"
                               "\n"
                               "Commands:\n"
                               "  info TRACK [--json]     show what the track header says\n"
                               "  mktrack OUT             write a synthetic track\n"
                               "\n"
                               "Run 'vidoria-cli COMMAND --help' for the options of a command.\n";

} // namespace

int main(int argc, char** argv) {
    startDebugLog();
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? cli::kExitUsage : cli::kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("vidoria-cli %s\n", VIDORIA_VERSION);
        return cli::kExitOk;
    }
    const std::string command = argv[1];
    cli::Arguments args(argv + 2, argv + argc);
    struct Command {
        const char* name;
        int (*run)(cli::Arguments);
    };
    static constexpr Command kCommands[] = {
        {"info", cli::runInfo},       {"list", cli::runList},     {"verify", cli::runVerify},
        {"search", cli::runSearch},   {"export", cli::runExport}, {"export-all", cli::runExportAll},
        {"mktrack", cli::runMkTrack},
    };
    for (const Command& c : kCommands) {
        if (command == c.name) {
            return c.run(args);
        }
    }
    cli::printError("unknown command '" + command + "' (see vidoria-cli --help)");
    return cli::kExitUsage;
}
