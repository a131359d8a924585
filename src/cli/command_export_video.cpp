// vidoria-cli export-video: a range of recorded positions as one video file, timed by the
// recording's own clock.
#include "cli/cli.h"
#include "cli/local_time_argument.h"
#include "cli/view_options.h"
#include "cli/walk_plan.h"

#include "video/range_export.h"
#include "video/video_record.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace cli {

namespace {

constexpr const char* kUsage =
    "usage: vidoria-cli export-video TRACK -o OUT [--from N] [--to N]\n"
    "                                [--start \"YYYY-MM-DD HH:MM:SS\"] [--end \"...\"]\n"
    "                                [--camera-mask HEX] [--pair-fields] [--scale 0-3]\n"
    "                                [--core plain|simd] [--crf N] [--burn-in]\n"
    "Writes the recorded positions --from to --to (or the pictures from --start to --end, local\n"
    "times found by the date and time search; default the whole recording) as one video:\n"
    "  OUT.mkv  FFV1, lossless: each frame holds exactly the pixels 'export' writes for its\n"
    "           position; SubRip subtitles\n"
    "  OUT.mp4  H.264 (yuv420p, --crf N from 0 to 51, default 18) for any player; mov_text\n"
    "           subtitles; --burn-in also draws the subtitle line into the pictures\n"
    "Each frame is shown at its picture's recording time (0 for the first), so gaps stay gaps;\n"
    "a picture not later than the one before it is shown 1 ms after it. The subtitle gives the\n"
    "date, the time with milliseconds and the camera. The video takes the size of the largest\n"
    "picture; smaller ones are centred on black. Pictures that show nothing (unreadable, other\n"
    "cameras, the second field of a frame with --pair-fields) are left out and counted.\n"
    "OUT.json records the export: the track's and the video's SHA-256, every frame's position\n"
    "and time, and every position left out. OUT is written under a temporary name and renamed\n"
    "at the end; an interrupted or failed export leaves nothing. Exit status 1 when pictures\n"
    "were unreadable, lay beyond the end of the file or none was shown; 2 for usage errors and\n"
    "when OUT cannot be written.\n";

// The positions asked for: --from/--to, or --start/--end through the search; false after
// printing why.
bool askedRange(const CommandLine& line, CLocalTrackAccessOrlo& reader, int64_t& from,
                int64_t& to) {
    // The defaults cover the whole recording. The caller has already turned away a track without
    // pictures, so the last position is at least 0 here.
    from = 0;
    to = reader.pictureCount() - 1;
    // An option not given leaves its default in place. The limit here only keeps the number within
    // 31 bits; whether the position exists is tested against the picture count at the end.
    if (!line.number("--from", 10, 0, 0x7FFFFFFF, from) ||
        !line.number("--to", 10, 0, 0x7FFFFFFF, to)) {
        return false;
    }
    if ((line.has("--from") || line.has("--to")) && (line.has("--start") || line.has("--end"))) {
        line.usageError("give positions (--from, --to) or times (--start, --end), not both");
        return false;
    }
    if (line.has("--start") || line.has("--end")) {
        TimeStamp start(0);
        TimeStamp end(0);
        // A side not given stays at a far extreme, so --start alone reaches to the end of the
        // recording and --end alone begins at its start. The comparison of the two below also
        // works with one side missing.
        start.value = INT64_MIN / 2;
        end.value = INT64_MAX / 2;
        // The pairs hold pointers, so parsing writes straight into start and end, and both options
        // share one error message.
        for (const auto& [option, moment] : {std::pair{"--start", &start}, {"--end", &end}}) {
            if (line.has(option) && !parseLocalTime(line.value(option), *moment)) {
                line.usageError(std::string("not a date and time: ") + line.value(option) +
                                " (expected YYYY-MM-DD HH:MM:SS)");
                return false;
            }
        }
        // Equal times pass: with --start and --end both at 12:00:00 the search covers that one
        // second, from .000 to .999.
        if (start.value > end.value) {
            line.usageError("--start lies after --end");
            return false;
        }
        // The end second counts whole.
        const int64_t endMs = line.has("--end") ? end.toMs() + 999 : end.toMs();
        const std::optional<video::PositionSpan> span =
            video::positionsBetween(reader, start.toMs(), endMs);
        // An empty result means the search met a header it could not read, so the message names
        // the track and the reader's own reason instead of blaming the command line.
        if (!span) {
            printError(reader.path() + ": a header could not be read on the way to the times: " +
                       readerMessage(reader));
            return false;
        }
        // The ends are taken as the search gives them; the range test further down applies to
        // typed positions.
        from = span->first;
        to = span->last;
        return true;
    }
    // In a track of 10 pictures, --to 10 fails the first test, while --from 10 alone fails the
    // second because to is still 9. The message for reversed ends takes precedence when both tests
    // fail.
    if (to >= reader.pictureCount() || from > to) {
        line.usageError(from > to ? "--from lies after --to"
                                  : "recorded positions run from 0 to " +
                                        std::to_string(reader.pictureCount() - 1));
        return false;
    }
    return true;
}

// The switch has no default, so a compiler can warn when a stage is added without a label.
// Encoding leaves through the break, and the return after the switch gives every path a value.
const char* stageLabel(video::ExportStage stage) {
    switch (stage) {
    case video::ExportStage::Hashing:
        return "hashing (MiB)";
    case video::ExportStage::Reading:
        return "reading";
    case video::ExportStage::Encoding:
        break;
    }
    return "encoding";
}

// One line: what was written and what was left out.
void printSummary(const video::RangeExport& job, const video::RangeExportResult& result) {
    // The output name and the count beyond the file come from the job, because the command set
    // them before the export; the other figures come from the result. The arguments must keep the
    // order and types of the format string.
    std::printf("%zu pictures written to %s (%d x %d, %s); left out: %zu unreadable, %" PRId64
                " of other cameras, %" PRId64 " fields joined into frames, %" PRId64
                " beyond the end of the file; %" PRId64
                " shown 1 ms after an earlier time; %" PRId64
                " damaged, shown as their first field alone\n",
                result.frames.size(), job.output.c_str(), result.width, result.height,
                result.encoder.c_str(), result.unreadable.size(), result.otherCamera,
                result.joinedFields, job.beyondFile, result.retimed, result.damaged);
}

} // namespace

// Checks the command line as far as it can before the track is opened, then turns the range into
// spans, fills the job and hands it to exportRange. The range has to wait for the open reader,
// since its defaults and the time search need the recorded pictures.
int runExportVideo(const Arguments& args) {
    const CommandLine line("export-video", kUsage,
                           withViewOptions({{"-o", true},
                                            {"--from", true},
                                            {"--to", true},
                                            {"--start", true},
                                            {"--end", true},
                                            {"--crf", true},
                                            {"--burn-in", false}}),
                           args);
    // The constructor only stores a mistake. This call prints it and ends the command, so it must
    // come before any option is read.
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    ViewOptions options;
    int64_t crf = 18;
    if (!takeViewOptions(line, options) || !line.number("--crf", 10, 0, 51, crf)) {
        return kExitUsage;
    }
    if (!line.has("-o")) {
        return line.usageError("-o is missing");
    }
    video::RangeExport job;
    job.output = line.value("-o");
    if (!video::videoFormatForPath(job.output, job.format)) {
        return line.usageError("OUT must end in .mkv (lossless) or .mp4 (H.264)");
    }
    // These options are refused for lossless output rather than ignored. The job still carries the
    // default crf of 18 in that case.
    if (job.format == video::VideoFormat::LosslessMatroska &&
        (line.has("--crf") || line.has("--burn-in"))) {
        return line.usageError("--crf and --burn-in are for .mp4 only: .mkv keeps every pixel");
    }
    CLocalTrackAccessOrlo reader;
    if (!openForViewing(reader, line.arguments()[0], options, false)) {
        return kExitUsage;
    }
    // This must come before the range is worked out: with no pictures the default last position
    // would be -1. The track did open, so the status is a finding and not a usage error.
    if (reader.pictureCount() == 0) {
        printError(reader.path() + ": the track holds no recorded picture");
        return kExitFinding;
    }
    int64_t from = 0;
    int64_t to = 0;
    if (!askedRange(line, reader, from, to)) {
        return kExitUsage;
    }
    // The plan splits the range into the stretches to walk and counts the positions beyond the end
    // of the file. That count is used again for the summary, the printed finding and the exit
    // status.
    const WalkPlan plan = planWalk(reader, from, to);
    for (const PositionRange& range : plan.ranges) {
        job.spans.push_back({range.first, range.last});
    }
    job.beyondFile = plan.beyondFile;
    // The job names the track by its path and does not receive the open reader. The casts are
    // written out because brace initialisation refuses narrowing conversions.
    job.view = {reader.path(), static_cast<int>(options.scale), options.pairFields,
                static_cast<uint32_t>(options.cameraMask)};
    job.crf = static_cast<int>(crf);
    job.burnIn = line.has("--burn-in");
    job.program = "vidoria-cli";
    job.version = VIDORIA_VERSION;
    std::unique_ptr<ProgressBar> progress;
    video::ExportStage shownStage = video::ExportStage::Hashing;
    // The callback holds the bar and the shown stage by reference, so both must outlive the
    // exportRange call. Hashing is counted in bytes and shown in MiB: 3500000 bytes shifted right
    // by 20 show as 3.
    job.progress = [&](video::ExportStage stage, int64_t done, int64_t total) {
        const bool bytes = stage == video::ExportStage::Hashing;
        // A bar is made on the first call and again whenever the stage changes. The reset comes
        // first because a plain assignment would build the new bar while the old one still exists.
        if (!progress || stage != shownStage) {
            progress.reset();
            progress =
                std::make_unique<ProgressBar>(stageLabel(stage), bytes ? total >> 20 : total);
            shownStage = stage;
        }
        progress->update(bytes ? done >> 20 : done);
    };
    const video::RangeExportResult result = video::exportRange(job);
    // Ends the last bar before the finding, the summary or an error is printed.
    progress.reset();
    if (plan.beyondFile > 0) {
        plan.printFinding(false);
    }
    switch (result.status) {
    case video::RangeExportResult::Status::Written:
        printSummary(job, result);
        // A written video still counts as a finding when pictures were unreadable or damaged or
        // lay beyond the file. Pictures of other cameras, joined fields and retimed frames do not
        // change the status.
        return result.unreadable.empty() && result.damaged == 0 && plan.beyondFile == 0
                   ? kExitOk
                   : kExitFinding;
    case video::RangeExportResult::Status::NoPicture:
        printError("no position from " + std::to_string(from) + " to " + std::to_string(to) +
                   " shows a picture: nothing written");
        return kExitFinding;
    case video::RangeExportResult::Status::Cancelled:
    case video::RangeExportResult::Status::Failed:
        break;
    }
    // Both remaining outcomes end here; an empty error text is reported as a cancellation.
    printError(result.error.empty() ? "the export was cancelled" : result.error);
    return kExitUsage;
}

} // namespace cli
