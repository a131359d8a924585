// vidoria-cli export and export-all: pictures as the viewer shows them, written as BMP or JPEG.
#include "cli/cli.h"
#include "cli/export_recorder.h"
#include "cli/view_options.h"
#include "cli/walk_plan.h"

#include "export/export_choice.h"
#include "export/export_files.h"
#include "export/region_export.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "track/local_track_access.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace cli {

namespace {

constexpr const char* kExportUsage =
    "usage: vidoria-cli export TRACK --position N [--scale 0-3] [--pair-fields]\n"
    "                          [--core plain|simd] [--camera-mask HEX] [--format bmp|jpg]\n"
    "                          [--no-record] [--case TEXT] [--examiner TEXT] -o OUT\n"
    "       vidoria-cli export TRACK --steps RECORD.json [--no-record] -o OUT\n"
    "Moves to recorded position N as the viewer does (skipping filtered cameras forwards, and\n"
    "saying which position it wrote) and writes the shown picture to OUT:\n"
    "a JPEG for a name ending in .jpg or .jpeg (in any letter case), a BMP otherwise, unless\n"
    "--format says. OUT '-' is standard output (BMP unless --format jpg). An existing file is\n"
    "replaced only once the new one is complete and keeps its permissions; a symbolic link's\n"
    "target is replaced; a device or FIFO is written directly. Exit status 1 when no picture\n"
    "is shown there (MPEG-2, SNAKE, unreadable, it and the 19 after it filtered, or a damaged\n"
    "stream: nothing is written) or when the second field of a pair is damaged (its first\n"
    "field is written alone), 2 when OUT cannot be written.\n"
    "A record OUT.json is written beside a file OUT (none for standard output, a device or a\n"
    "FIFO, nor with --no-record): the track's path, size and SHA-256, the picture's header,\n"
    "checksums and condition, the view, the processing history and the output's SHA-256;\n"
    "--case and --examiner add their texts.\n"
    "--steps replays a record: its position, field pairing, scale, core, processing history\n"
    "and region. Exit status 1, naming both hashes, when the track's or the result's SHA-256\n"
    "differs from the record's; 2 when the record cannot be read or is not valid.\n";

constexpr const char* kExportAllUsage =
    "usage: vidoria-cli export-all TRACK -o DIR [--format bmp|jpg] [--every K] [--scale 0-3]\n"
    "                              [--pair-fields] [--core plain|simd] [--camera-mask HEX]\n"
    "                              [--salvage] [--no-record] [--case TEXT] [--examiner TEXT]\n"
    "Writes every K-th recorded picture (default every one) to DIR/picture_<position>.<format>;\n"
    "positions the camera mask excludes are left out. A damaged picture is left out (or, for a\n"
    "pair whose second field is damaged, written as its first field alone) and counted. Exit\n"
    "status 1 when some position shows no picture, holds a damaged picture or lies beyond the\n"
    "end of the file;\n"
    "a picture that cannot be written stops the export at once with exit status 2.\n"
    "--salvage opens a track whose oldest or newest picture cannot be read.\n"
    "Each picture gets its record beside it, as export writes it (the track is hashed once).\n";

// The options of export and export-all: the view's and the records'.
std::vector<CommandLine::Option> withExportOptions(std::vector<CommandLine::Option> options) {
    options.push_back({"--no-record", false});
    return withRecordOptions(withViewOptions(std::move(options)));
}

// False (after printing why) when --format names no format.
bool takeFormat(const CommandLine& line, std::optional<PictureFormat>& format) {
    const std::string name = line.value("--format");
    if (name == "bmp" || name == "jpg") {
        format = name == "jpg" ? PictureFormat::Jpeg : PictureFormat::Bitmap;
    } else if (line.has("--format")) {
        line.usageError("--format takes bmp or jpg");
        return false;
    }
    return true;
}

// WrittenDamaged: a pair whose second field is damaged, written as its first field alone.
enum class Exported { Written, WrittenDamaged, Damaged, NoPicture, WriteFailed };

// Shows the position and writes the picture; prints why when it does not.
Exported exportPosition(CLocalTrackAccessOrlo& reader, TrackPosition position,
                        const std::string& out, PictureFormat format, ExportRecorder& recorder) {
    reader.clearMessageText();
    // Only a move that ends on a picture read here shows it: after moves that end on filtered
    // pictures the reader still holds the picture read before, which belongs to another
    // position.
    const bool moved = reader.moveTo(position, true);
    if (!moved && reader.lastMoveFiltered()) {
        const TrackPosition reached = reader.currentPosition();
        printError("no picture is shown at position " + std::to_string(position) +
                   ": the camera mask excludes it" +
                   (reached != position
                        ? " and every picture up to position " + std::to_string(reached)
                        : std::string()));
        return Exported::NoPicture;
    }
    const PictureDamage damage = moved ? reader.pictureDamage() : PictureDamage::None;
    if (damage == PictureDamage::Rejected) {
        printError("the picture at position " + std::to_string(reader.currentPosition()) +
                   " is damaged: its stream cannot be decoded; nothing written");
        return Exported::Damaged;
    }
    const uint8_t* pixels = moved && reader.hasPicture() ? reader.processedPixels() : nullptr;
    if (pixels == nullptr) {
        const std::string reason = readerMessage(reader);
        printError("no picture is shown at position " + std::to_string(position) +
                   (reason.empty() ? "" : ": " + reason));
        return Exported::NoPicture;
    }
    const RgbImage& shown = reader.shownPicture();
    std::string reason;
    if (!exportPicture(out, format, pixels, shown.rowLength, shown.height,
                       {0, 0, shown.width, shown.height}, &reason)) {
        printError("cannot write " + out + ": " + reason);
        return Exported::WriteFailed;
    }
    if (reader.currentPosition() != position) {
        printError("position " + std::to_string(position) +
                   " is excluded by the camera mask: the picture at position " +
                   std::to_string(reader.currentPosition()) + " was written to " + out);
    }
    const ProcessingHistory whole{{}, {0, 0, shown.width, shown.height}};
    const PictureCondition condition =
        damage == PictureDamage::SecondField ? PictureCondition::Damaged : PictureCondition::Intact;
    if (recorder.wanted(out) &&
        !recorder.record(reader, out, format, whole, shown.width, shown.height, condition)) {
        return Exported::WriteFailed;
    }
    if (damage == PictureDamage::SecondField) {
        printError("the second field at position " + std::to_string(reader.currentPosition()) +
                   " is damaged: its first field was written alone to " + out);
        return Exported::WrittenDamaged;
    }
    return Exported::Written;
}

int exitStatusOf(Exported result) {
    switch (result) {
    case Exported::Written:
        return kExitOk;
    case Exported::WrittenDamaged:
    case Exported::Damaged:
    case Exported::NoPicture:
        return kExitFinding;
    case Exported::WriteFailed:
        break;
    }
    return kExitUsage;
}

} // namespace

int runExport(const Arguments& args) {
    const CommandLine line(
        "export", kExportUsage,
        withExportOptions(
            {{"--position", true}, {"-o", true}, {"--format", true}, {"--steps", true}}),
        args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    if (line.has("--steps")) {
        return replayExport(line);
    }
    ViewOptions options;
    std::optional<PictureFormat> format;
    int64_t position = 0;
    if (!takeViewOptions(line, options) || !takeFormat(line, format) ||
        !line.number("--position", 10, 0, 0x7FFFFFFF, position)) {
        return kExitUsage;
    }
    if (!line.has("--position") || !line.has("-o")) {
        return line.usageError(line.has("-o") ? "--position is missing" : "-o is missing");
    }
    const std::string out = line.value("-o");
    if (out == platform::kStandardOutput && platform::isTerminal(stdout)) {
        return line.usageError("standard output is a terminal: redirect it or name a file");
    }
    CLocalTrackAccessOrlo reader;
    if (!openForViewing(reader, line.arguments()[0], options, false) ||
        outputIsTrack(reader, out)) {
        return kExitUsage;
    }
    if (position >= reader.pictureCount()) {
        return line.usageError(reader.pictureCount() == 0
                                   ? "the track holds no recorded picture"
                                   : "recorded positions run from 0 to " +
                                         std::to_string(reader.pictureCount() - 1));
    }
    const PictureFormat chosen = format.value_or(
        out == platform::kStandardOutput ? PictureFormat::Bitmap : exportFormatForPath(out));
    ExportRecorder recorder(line);
    return exitStatusOf(
        exportPosition(reader, static_cast<TrackPosition>(position), out, chosen, recorder));
}

int runExportAll(const Arguments& args) {
    const CommandLine line(
        "export-all", kExportAllUsage,
        withExportOptions(
            {{"-o", true}, {"--format", true}, {"--every", true}, {"--salvage", false}}),
        args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    ViewOptions options;
    std::optional<PictureFormat> format;
    int64_t every = 1;
    if (!takeViewOptions(line, options) || !takeFormat(line, format) ||
        !line.number("--every", 10, 1, 0x7FFFFFFF, every)) {
        return kExitUsage;
    }
    if (!line.has("-o")) {
        return line.usageError("-o is missing");
    }
    const std::filesystem::path dir = line.value("-o");
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        printError("cannot create " + dir.string() + ": " + error.message());
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openForViewing(reader, line.arguments()[0], options, line.has("--salvage"))) {
        return kExitUsage;
    }
    const PictureFormat chosen = format.value_or(PictureFormat::Bitmap);
    const char* extension = chosen == PictureFormat::Jpeg ? ".jpg" : ".bmp";
    const WalkPlan plan = planWalk(reader, 0, reader.pictureCount() - 1);
    ExportRecorder recorder(line);
    int64_t written = 0;
    int64_t failed = 0;
    int64_t damaged = 0;
    int64_t done = 0;
    ProgressBar progress("exporting", plan.walked);
    for (const PositionRange& range : plan.ranges) {
        // The first multiple of K inside the range.
        for (int64_t p = (range.first + every - 1) / every * every; p <= range.last; p += every) {
            // A position the camera mask excludes has no picture of its own to write.
            if (!reader.passesCameraFilter(static_cast<TrackPosition>(p))) {
                progress.update(++done * every);
                continue;
            }
            const std::string name = (dir / ("picture_" + std::to_string(p) + extension)).string();
            const Exported result =
                exportPosition(reader, static_cast<TrackPosition>(p), name, chosen, recorder);
            if (result == Exported::WriteFailed) {
                return kExitUsage;
            }
            written += result == Exported::Written || result == Exported::WrittenDamaged;
            failed += result == Exported::NoPicture;
            damaged += result == Exported::Damaged || result == Exported::WrittenDamaged;
            progress.update(++done * every);
        }
    }
    if (plan.beyondFile > 0) {
        plan.printFinding(false);
    }
    std::printf("%" PRId64 " pictures written, %" PRId64 " without a picture, %" PRId64
                " damaged\n",
                written, failed, damaged);
    return failed == 0 && damaged == 0 && plan.beyondFile == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
