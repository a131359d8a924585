// vidoria-mktrack OUT [--preset NAME] [--pictures N] [--cameras K]: writes a synthetic track for
// trying the viewer and vidoria-cli, in memory that does not grow with the track.
#include "cli/command_line.h"
#include "cli/progress_bar.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "testkit/demo_tracks.h"

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "usage: vidoria-mktrack OUT [--preset demo|pal|ntsc|mixed|damaged] [--pictures N]\n"
    "                       [--cameras K]\n"
    "Writes a synthetic track of N frames (default 12, at most 1000000) of K cameras (default\n"
    "4) to OUT ('-' for standard output):\n"
    "  demo     625-line field codec frames in a wrapped ring\n"
    "  pal      625-line field codec frames\n"
    "  ntsc     525-line field codec frames\n"
    "  mixed    field codec frames with JPEG, SNAKE and MPEG-2 pictures among them\n"
    "  damaged  frames with a changed picture, a damaged stream, an empty and a cut record\n"
    "The records are encoded into a scratch file beside OUT first, so the disk needs room for\n"
    "the track twice while it is written.\n";

} // namespace

// Checks the whole command line before opening a file, then encodes through a scratch file into a
// replacing output, and finally commits or abandons that output depending on whether the encoding
// succeeded.
int main(int argc, char** argv) {
    cli::setProgramName("vidoria-mktrack");
    // Installed before the output and scratch files are opened, so that no temporary file exists
    // without it.
    platform::removeTemporaryFilesOnSignal();
    const cli::CommandLine line("mktrack", kUsage,
                                {{"--preset", true}, {"--pictures", true}, {"--cameras", true}},
                                cli::Arguments(argv + 1, argv + argc));
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    testkit::DemoTrackSpec spec;
    // The option parser works on 64-bit values, so the counts start from the spec's own defaults
    // here and go back into it once parsed.
    int64_t pictures = spec.pictures;
    int64_t cameras = spec.cameras;
    if (line.has("--preset") && !testkit::parseDemoPreset(line.value("--preset"), spec.preset)) {
        return line.usageError("unknown preset " + line.value("--preset"));
    }
    if (!line.number("--pictures", 10, 1, 1000000, pictures) ||
        !line.number("--cameras", 10, 1, 24, cameras)) {
        return cli::kExitUsage;
    }
    // The ranges enforced above, up to 1000000 pictures and 24 cameras, make both narrowing casts
    // lossless.
    spec.pictures = static_cast<int>(pictures);
    spec.cameras = static_cast<int>(cameras);
    const std::string& path = line.arguments()[0];
    // Tested before the output is opened, so binary track data is not sent to a terminal.
    if (path == platform::kStandardOutput && platform::isTerminal(stdout)) {
        return line.usageError("standard output is a terminal: redirect it or name a file");
    }
    platform::ReplacingFile out;
    std::FILE* stream = out.open(path);
    if (stream == nullptr) {
        cli::printError("cannot write " + path + ": " + out.error());
        return cli::kExitUsage;
    }
    // Standard output has no directory to put a scratch file beside, so an empty path is passed in
    // that case.
    std::FILE* scratch = platform::openScratchFile(path == platform::kStandardOutput ? "" : path);
    if (scratch == nullptr) {
        cli::printError("cannot create a scratch file beside " + path);
        return cli::kExitUsage;
    }
    cli::ProgressBar progress("encoding", spec.pictures);
    const bool written = testkit::writeDemoTrack(
        spec, stream, scratch, [&progress](int done, int) { progress.update(done); });
    std::fclose(scratch);
    // Exactly one of the two calls runs, and its result decides the exit status. An output without
    // an error text of its own means that the scratch file is reported as the cause.
    if (!(written ? out.commit() : out.abandon())) {
        cli::printError("cannot write " + path + ": " +
                        (out.error().empty() ? "the scratch file failed" : out.error()));
        return cli::kExitUsage;
    }
    return cli::kExitOk;
}
