// vidoria-cli export and export-all: pictures as the viewer shows them, written as BMP or JPEG.
#include "cli/cli.h"
#include "cli/ordered_jobs.h"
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
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cli {

namespace {

constexpr const char* kExportUsage =
    "usage: vidoria-cli export TRACK --position N [--scale 0-3] [--pair-fields]\n"
    "                          [--core plain|simd] [--camera-mask HEX] [--format bmp|jpg]\n"
    "                          -o OUT\n"
    "Moves to recorded position N as the viewer does (skipping filtered cameras forwards) and\n"
    "writes the shown picture to OUT: a JPEG for a name ending in .jpg, a BMP otherwise, unless\n"
    "--format says. OUT '-' is standard output (BMP unless --format jpg). An existing file is\n"
    "replaced only once the new one is complete and keeps its permissions; a symbolic link's\n"
    "target is replaced; a device or FIFO is written directly. Exit status 1 when no picture\n"
    "is shown there (MPEG-2, SNAKE, unreadable), 2 when OUT cannot be written.\n";

constexpr const char* kExportAllUsage =
    "usage: vidoria-cli export-all TRACK -o DIR [--format bmp|jpg] [--every K] [--scale 0-3]\n"
    "                              [--pair-fields] [--core plain|simd] [--camera-mask HEX]\n"
    "                              [--salvage] [--jobs N]\n"
    "Writes every K-th recorded picture (default every one) to DIR/picture_<position>.<format>.\n"
    "Exit status 1 when some position shows no picture or lies beyond the end of the file;\n"
    "a picture that cannot be written stops the export at once with exit status 2, leaving\n"
    "the pictures before it. Every file is on disk under its final name once it is there.\n"
    "--salvage opens a track whose oldest or newest picture cannot be read.\n"
    "--jobs N decodes and writes N pictures at once (default: the available cores); the\n"
    "files, messages and exit status are those of one job.\n";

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

// What exporting one position came to: the line to print when it did not work, and, when the
// caller commits files itself, the written file, not yet committed.
struct PositionExport {
    Exported result = Exported::Written;
    std::string out;
    std::string error;
    std::unique_ptr<platform::ReplacingFile> pending;
};

// Shows the position and writes its picture. With `pending`, the file is left uncommitted in
// the result (see writeRegionCopy), for the caller to sync and commit with others.
PositionExport exportPosition(CLocalTrackAccessOrlo& reader, TrackPosition position,
                              const std::string& out, PictureFormat format, bool pending) {
    PositionExport done;
    done.out = out;
    reader.clearMessageText();
    reader.moveTo(position, true);
    const uint8_t* pixels = reader.hasPicture() ? reader.processedPixels() : nullptr;
    if (pixels == nullptr) {
        const std::string reason = readerMessage(reader);
        done.result = Exported::NoPicture;
        done.error = "no picture is shown at position " + std::to_string(position) +
                     (reason.empty() ? "" : ": " + reason);
        return done;
    }
    const RgbImage& shown = reader.shownPicture();
    std::string reason;
    if (pending) {
        done.pending = std::make_unique<platform::ReplacingFile>();
    }
    if (!exportPicture(out, format, pixels, shown.rowLength, shown.height,
                       {0, 0, shown.width, shown.height}, &reason, done.pending.get())) {
        done.result = Exported::WriteFailed;
        done.error = "cannot write " + out + ": " + reason;
        done.pending.reset();
    }
    return done;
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

// The exports of export-all in the order of their positions, committed in batches: each file
// was synced by the job that wrote it, the batch's files are renamed into place in order and
// then the folder is synced once. A failure leaves what exporting one picture after the other
// leaves: the files before it in place, none after it, and the lines before it printed.
class ExportBatch {
public:
    // Files renamed together and made durable by one sync of the folder; each stays open until
    // its batch is committed.
    static constexpr size_t kFiles = 64;

    explicit ExportBatch(std::string folder) : folder_(std::move(folder)) {}

    // False when the export failed; its line is printed.
    bool add(PositionExport& done) {
        if (done.result == Exported::WriteFailed) {
            if (!commit()) {
                return false;
            }
            printError(done.error);
            return false;
        }
        files_ += done.pending ? 1 : 0;
        entries_.push_back(std::move(done));
        return files_ < kFiles || commit();
    }

    // Commits what was added; false after printing why when something could not be written.
    bool commit() {
        size_t failed = entries_.size();
        bool renamed = false;
        for (size_t i = 0; i < failed; ++i) {
            PositionExport& entry = entries_[i];
            if (!entry.pending) {
                printError(entry.error);
            } else if (!entry.pending->commit()) {
                failed = i;
            } else {
                renamed = true;
            }
        }
        std::string reason;
        bool ok = true;
        if (failed < entries_.size()) {
            const PositionExport& entry = entries_[failed];
            printError("cannot write " + entry.out + ": " + entry.pending->error());
            ok = false;
        }
        if (renamed && !platform::syncFolder(folder_, &reason)) {
            printError("cannot write " + folder_ + ": " + reason);
            ok = false;
        }
        entries_.clear(); // files after a failure are given up
        files_ = 0;
        return ok;
    }

private:
    std::string folder_;
    std::vector<PositionExport> entries_;
    size_t files_ = 0;
};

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
    const PositionExport done =
        exportPosition(reader, static_cast<TrackPosition>(position), out, chosen, false);
    if (done.result != Exported::Written) {
        printError(done.error);
    }
    return exitStatusOf(done.result);
}

int runExportAll(const Arguments& args) {
    const CommandLine line("export-all", kExportAllUsage,
                           withViewOptions({{"-o", true},
                                            {"--format", true},
                                            {"--every", true},
                                            {"--salvage", false},
                                            {"--jobs", true}}),
                           args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    ViewOptions options;
    std::optional<PictureFormat> format;
    int64_t every = 1;
    int64_t jobs = 1;
    if (!takeViewOptions(line, options) || !takeFormat(line, format) ||
        !line.number("--every", 10, 1, 0x7FFFFFFF, every) || !takeJobs(line, jobs)) {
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
    // One reader for each job: a reader decodes one picture at a time.
    std::vector<std::unique_ptr<CLocalTrackAccessOrlo>> readers;
    const auto openJob = [&] {
        readers.push_back(std::make_unique<CLocalTrackAccessOrlo>());
        return openForViewing(*readers.back(), line.arguments()[0], options, line.has("--salvage"));
    };
    if (!openJob()) {
        return kExitUsage;
    }
    const CLocalTrackAccessOrlo& reader = *readers.front();
    const PictureFormat chosen = format.value_or(PictureFormat::Bitmap);
    const char* extension = chosen == PictureFormat::Jpeg ? ".jpg" : ".bmp";
    const WalkPlan plan = planWalk(reader, 0, reader.pictureCount() - 1);
    std::vector<int64_t> positions;
    for (const PositionRange& range : plan.ranges) {
        // The first multiple of K inside the range.
        for (int64_t p = (range.first + every - 1) / every * every; p <= range.last; p += every) {
            positions.push_back(p);
        }
    }
    while (readers.size() < jobsFor(jobs, positions.size(), 4)) {
        if (!openJob()) {
            return kExitUsage;
        }
    }
    int64_t written = 0;
    int64_t failed = 0;
    bool writeFailed = false;
    ProgressBar progress("exporting", plan.walked);
    ExportBatch batch(dir.string());
    runOrdered<CLocalTrackAccessOrlo, PositionExport>(
        readers, positions.size(), 1, ExportBatch::kFiles + 2 * readers.size(),
        [&](CLocalTrackAccessOrlo& own, size_t i) {
            const int64_t p = positions[i];
            const std::string name = (dir / ("picture_" + std::to_string(p) + extension)).string();
            return exportPosition(own, static_cast<TrackPosition>(p), name, chosen, true);
        },
        [&](size_t, PositionExport& done) {
            if (done.result != Exported::WriteFailed) {
                done.result == Exported::Written ? ++written : ++failed;
                progress.update((written + failed) * every);
            }
            writeFailed = !batch.add(done);
            return !writeFailed;
        });
    if (writeFailed || !batch.commit()) {
        return kExitUsage;
    }
    if (plan.beyondFile > 0) {
        plan.printFinding(false);
    }
    std::printf("%" PRId64 " pictures written, %" PRId64 " without a picture\n", written, failed);
    return failed == 0 && plan.beyondFile == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
