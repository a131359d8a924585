// vidoria-cli timeline TRACK -o FILE: the timeline plot of a track as a PNG or SVG file.
#include "cli/cli.h"
#include "cli/range_options.h"

#include "evidence/timeline_model.h"
#include "track/local_track_access.h"

#if VIDORIA_PDF_REPORTS
#include "evidence/qt/timeline_image.h"
#endif

namespace cli {

namespace {

constexpr const char* kTimelineUsage =
    "usage: vidoria-cli timeline TRACK -o FILE.png|FILE.svg [--from N] [--to M]\n"
    "                            [--start \"YYYY-MM-DD HH:MM:SS\"] [--end \"YYYY-MM-DD "
    "HH:MM:SS\"]\n"
    "                            [--width W] [--height H]\n"
    "Draws the timeline of the track, as the viewer's timeline window and the report show it:\n"
    "one row per camera, a tick or density bar for the pictures, gaps shaded, clock jumps\n"
    "back, unreadable and altered pictures marked, the time scale and a legend (labels in the\n"
    "user's language). FILE ending in .png is an image of W x H pixels (1600 x 400 unless\n"
    "given, each 200 to 16000), in .svg a drawing of that size. --from and --to limit the\n"
    "positions, --start and --end the local times (as search --at takes them). Exit status 1\n"
    "when the plot holds an altered or unreadable picture, 2 when the track or FILE cannot be\n"
    "read or written.\n";

// Limits for both --width and --height, in pixels. They also keep the values well inside int, to
// which they are cast when the image is written.
constexpr int64_t kMinSide = 200;
constexpr int64_t kMaxSide = 16000;

} // namespace

int runTimeline(const Arguments& args) {
    const CommandLine line("timeline", kTimelineUsage,
                           {{"-o", true},
                            {"--from", true},
                            {"--to", true},
                            {"--start", true},
                            {"--end", true},
                            {"--width", true},
                            {"--height", true}},
                           args);
    // This stands before the build switch, so that the help text and the check of the arguments
    // work in a build without the drawing toolkit too.
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
#if !VIDORIA_PDF_REPORTS
    return line.usageError("this build has no drawing toolkit: timeline plots need the viewer's");
#else
    IndexRange range;
    // These defaults stay in place for a side the user does not give.
    int64_t width = 1600;
    int64_t height = 400;
    if (!takeRangeOptions(line, range) || !line.number("--width", 10, kMinSide, kMaxSide, width) ||
        !line.number("--height", 10, kMinSide, kMaxSide, height)) {
        return kExitUsage;
    }
    if (!line.has("-o")) {
        return line.usageError("-o is missing");
    }
    const std::string out = line.value("-o");
    TimelineFormat format;
    // The ending of the name alone chooses the format. It is checked before the track is opened,
    // so a wrong name is refused without indexing anything.
    if (!timelineFormatOf(out, format)) {
        return line.usageError("-o takes a name ending in .png or .svg");
    }
    CLocalTrackAccessOrlo reader;
    // The last argument is the one verify takes from --salvage. Here it is always on, so that a
    // track with an unreadable oldest or newest picture still opens and the plot can mark the
    // damage.
    if (!openTrack(reader, line.arguments()[0], true)) {
        return kExitUsage;
    }
    TrackIndex index;
    {
        // The block ends the bar together with the indexing, before an error message may be
        // printed. It counts in thousandths: 250 of 2000 pictures give 125, and a total of 0
        // counts as finished.
        ProgressBar progress("indexing", 1000);
        index.build(reader, range, [&](int64_t done, int64_t total) {
            progress.update(total > 0 ? done * 1000 / total : 1000);
            return true;
        });
    }
    // The plot and the summary below use this same list, so the marks in the drawing and the exit
    // status rest on the same findings.
    const std::vector<Anomaly> anomalies = findAnomalies(index);
    const TimelineModel model(index, anomalies);
    std::string reason;
    if (!writeTimelineImage(out, format, model, TimelineView::whole(model), static_cast<int>(width),
                            static_cast<int>(height), chosenLanguage(), reason)) {
        printError("cannot write " + out + ": " + reason);
        return kExitUsage;
    }
    // The status is decided after the file has been written, so a status of 1 still leaves a
    // complete plot behind. Altered and unreadable pictures count; gaps and clock jumps appear in
    // the plot without changing the status.
    const ReportSummary summary = summarize(index, anomalies);
    return summary.altered + summary.unreadable == 0 ? kExitOk : kExitFinding;
#endif
}

} // namespace cli
