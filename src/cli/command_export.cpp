// vidoria-cli export and export-all: pictures as the viewer shows them, written as BMP or JPEG.
#include "cli/cli.h"

#include "decode/field_codec_core.h"
#include "export/export_files.h"
#include "track/local_track_access.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace cli {

namespace {

constexpr const char* kExportUsage =
    "usage: vidoria-cli export TRACK --position N [--scale 0-3] [--pair-fields]\n"
    "                          [--core plain|simd] [--camera-mask HEX] -o OUT\n"
    "Moves to position N as the viewer does (skipping filtered cameras forwards) and writes the\n"
    "shown picture to OUT: a JPEG for a name ending in .jpg, a BMP otherwise. Exit status 1\n"
    "when no picture is shown there (MPEG-2, SNAKE, unreadable).\n";

constexpr const char* kExportAllUsage =
    "usage: vidoria-cli export-all TRACK -o DIR [--format bmp|jpg] [--every K]\n"
    "Writes every K-th recorded picture (default every one) to DIR/picture_<position>.<format>.\n";

// Options shared by both commands; false (after printing why) when one is malformed.
struct ViewOptions {
    int64_t scale = 0;
    bool pairFields = false;
    int64_t cameraMask = CLocalTrackAccessOrlo::kAllCameras;
    std::string core;
};

bool takeViewOptions(Arguments& args, ViewOptions& options) {
    std::string text;
    if (takeOption(args, "--scale", text) && !parseNumber(text, 10, 0, 3, options.scale)) {
        printError("--scale takes 0 to 3");
        return false;
    }
    options.pairFields = takeFlag(args, "--pair-fields");
    if (takeOption(args, "--camera-mask", text) &&
        !parseNumber(text, 16, 0, 0xFFFFFFFFll, options.cameraMask)) {
        printError("--camera-mask takes a hexadecimal number");
        return false;
    }
    if (takeOption(args, "--core", options.core)) {
        const std::optional<fieldcodec::CoreKind> core = fieldcodec::parseCoreKind(options.core);
        if (!core) {
            printError("--core takes plain or simd");
            return false;
        }
        fieldcodec::forceFieldCodecCore(*core);
    }
    return true;
}

bool openForViewing(CLocalTrackAccessOrlo& reader, const std::string& path,
                    const ViewOptions& options) {
    if (!reader.initialize() || !openTrack(reader, path)) {
        return false;
    }
    reader.setDecoderScaleStep(static_cast<int>(options.scale));
    reader.setFieldPairing(options.pairFields);
    reader.setCameraMask(static_cast<uint32_t>(options.cameraMask));
    return true;
}

// Shows the position and writes the picture; false (after printing why) when nothing is shown.
bool exportPosition(CLocalTrackAccessOrlo& reader, TrackPosition position, const std::string& out) {
    reader.clearMessageText();
    reader.moveTo(position, true);
    const uint8_t* pixels = reader.hasPicture() ? reader.processedPixels() : nullptr;
    if (pixels == nullptr) {
        const char* reason = reader.statusText();
        printError("no picture is shown at position " + std::to_string(position) +
                   (reason != nullptr ? std::string(": ") + reader.messageText() : ""));
        return false;
    }
    const RgbImage& shown = reader.shownPicture();
    if (!exportPicture(out, pixels, shown.rowLength, shown.height,
                       {0, 0, shown.width, shown.height})) {
        printError("cannot write " + out);
        return false;
    }
    return true;
}

} // namespace

int runExport(Arguments args) {
    if (printHelp(args, kExportUsage)) {
        return kExitOk;
    }
    ViewOptions options;
    std::string positionText;
    std::string out;
    int64_t position = 0;
    if (!takeViewOptions(args, options)) {
        return kExitUsage;
    }
    if (!takeOption(args, "--position", positionText) || !takeOption(args, "-o", out) ||
        !noUnknownOptions(args, kExportUsage) || args.size() != 1 ||
        !parseNumber(positionText, 10, 0, 0x7FFFFFFF, position)) {
        std::fputs(kExportUsage, stderr);
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openForViewing(reader, args[0], options)) {
        return kExitUsage;
    }
    if (position >= reader.slotCount()) {
        printError("positions run from 0 to " + std::to_string(reader.slotCount() - 1));
        return kExitUsage;
    }
    return exportPosition(reader, static_cast<TrackPosition>(position), out) ? kExitOk
                                                                             : kExitFinding;
}

int runExportAll(Arguments args) {
    if (printHelp(args, kExportAllUsage)) {
        return kExitOk;
    }
    ViewOptions options;
    std::string dir;
    std::string format = "bmp";
    std::string everyText = "1";
    int64_t every = 1;
    if (!takeViewOptions(args, options)) {
        return kExitUsage;
    }
    takeOption(args, "--format", format);
    takeOption(args, "--every", everyText);
    if (!takeOption(args, "-o", dir) || !noUnknownOptions(args, kExportAllUsage) ||
        args.size() != 1 || (format != "bmp" && format != "jpg") ||
        !parseNumber(everyText, 10, 1, 0x7FFFFFFF, every)) {
        std::fputs(kExportAllUsage, stderr);
        return kExitUsage;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        printError("cannot create " + dir);
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openForViewing(reader, args[0], options)) {
        return kExitUsage;
    }
    const int count = reader.pictureCount();
    int failed = 0;
    int written = 0;
    ProgressBar progress("exporting", count);
    for (int64_t p = 0; p < count; p += every) {
        const std::string name =
            (std::filesystem::path(dir) / ("picture_" + std::to_string(p) + "." + format)).string();
        exportPosition(reader, static_cast<TrackPosition>(p), name) ? ++written : ++failed;
        progress.update(p + 1);
    }
    progress.update(count);
    std::printf("%d pictures written, %d without a picture\n", written, failed);
    return failed == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
