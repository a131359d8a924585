// vidoria-cli export and export-all: pictures as the viewer shows them, written as BMP or JPEG.
#include "cli/cli.h"
#include "cli/walk_plan.h"

#include "decode/field_codec_core.h"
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
    "                          -o OUT\n"
    "Moves to recorded position N as the viewer does (skipping filtered cameras forwards) and\n"
    "writes the shown picture to OUT: a JPEG for a name ending in .jpg or .jpeg (in any letter\n"
    "case), a BMP otherwise, unless --format says. OUT '-' is standard output (BMP unless\n"
    "--format jpg). An existing file is replaced only once the new one is complete and keeps\n"
    "its permissions; a symbolic link's target is replaced; a device or FIFO is written\n"
    "directly. Exit status 1 when no picture is shown there (MPEG-2, SNAKE, unreadable), 2\n"
    "when OUT cannot be written.\n";

constexpr const char* kExportAllUsage =
    "usage: vidoria-cli export-all TRACK -o DIR [--format bmp|jpg] [--every K] [--scale 0-3]\n"
    "                              [--pair-fields] [--core plain|simd] [--camera-mask HEX]\n"
    "                              [--salvage]\n"
    "Writes every K-th recorded picture (default every one) to DIR/picture_<position>.<format>.\n"
    "Exit status 1 when some position shows no picture or lies beyond the end of the file;\n"
    "a picture that cannot be written stops the export at once with exit status 2.\n"
    "--salvage opens a track whose oldest or newest picture cannot be read.\n";

// The options of a command plus those that set up the view.
std::vector<CommandLine::Option> withViewOptions(std::vector<CommandLine::Option> options) {
    options.insert(
        options.end(),
        {{"--scale", true}, {"--pair-fields", false}, {"--core", true}, {"--camera-mask", true}});
    return options;
}

// Options shared by both commands.
struct ViewOptions {
    int64_t scale = 0;
    bool pairFields = false;
    int64_t cameraMask = CLocalTrackAccessOrlo::kAllCameras;
};

// False (after printing why) when an option is malformed.
bool takeViewOptions(const CommandLine& line, ViewOptions& options) {
    if (!line.number("--scale", 10, 0, 3, options.scale) ||
        !line.number("--camera-mask", 16, 0, 0xFFFFFFFFll, options.cameraMask)) {
        return false;
    }
    options.pairFields = line.has("--pair-fields");
    if (line.has("--core")) {
        const std::optional<fieldcodec::CoreKind> core =
            fieldcodec::parseCoreKind(line.value("--core"));
        if (!core) {
            line.usageError("--core takes plain or simd");
            return false;
        }
        fieldcodec::forceFieldCodecCore(*core);
    }
    return true;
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

bool openForViewing(CLocalTrackAccessOrlo& reader, const std::string& path,
                    const ViewOptions& options, bool salvage) {
    if (!reader.initialize() || !openTrack(reader, path, salvage)) {
        return false;
    }
    reader.setDecoderScaleStep(static_cast<int>(options.scale));
    reader.setFieldPairing(options.pairFields);
    reader.setCameraMask(static_cast<uint32_t>(options.cameraMask));
    return true;
}

enum class Exported { Written, NoPicture, WriteFailed };

// Shows the position and writes the picture; prints why when it does not.
Exported exportPosition(CLocalTrackAccessOrlo& reader, TrackPosition position,
                        const std::string& out, PictureFormat format) {
    reader.clearMessageText();
    reader.moveTo(position, true);
    const uint8_t* pixels = reader.hasPicture() ? reader.processedPixels() : nullptr;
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
    return Exported::Written;
}

int exitStatusOf(Exported result) {
    switch (result) {
    case Exported::Written:
        return kExitOk;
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
        withViewOptions({{"--position", true}, {"-o", true}, {"--format", true}}), args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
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
    if (!openForViewing(reader, line.arguments()[0], options, false)) {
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
    return exitStatusOf(exportPosition(reader, static_cast<TrackPosition>(position), out, chosen));
}

int runExportAll(const Arguments& args) {
    const CommandLine line(
        "export-all", kExportAllUsage,
        withViewOptions(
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
    int64_t written = 0;
    int64_t failed = 0;
    ProgressBar progress("exporting", plan.walked);
    for (const PositionRange& range : plan.ranges) {
        // The first multiple of K inside the range.
        for (int64_t p = (range.first + every - 1) / every * every; p <= range.last; p += every) {
            const std::string name = (dir / ("picture_" + std::to_string(p) + extension)).string();
            const Exported result =
                exportPosition(reader, static_cast<TrackPosition>(p), name, chosen);
            if (result == Exported::WriteFailed) {
                return kExitUsage;
            }
            result == Exported::Written ? ++written : ++failed;
            progress.update((written + failed) * every);
        }
    }
    if (plan.beyondFile > 0) {
        plan.printFinding(false);
    }
    std::printf("%" PRId64 " pictures written, %" PRId64 " without a picture\n", written, failed);
    return failed == 0 && plan.beyondFile == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
