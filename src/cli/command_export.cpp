// vidoria-cli export and export-all: pictures as the viewer shows them, written as BMP or JPEG.
#include "cli/cli.h"
#include "cli/export_recorder.h"
#include "cli/ordered_jobs.h"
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
#include <memory>
#include <optional>
#include <utility>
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
    "                              [--jobs N]\n"
    "Writes every K-th recorded picture (default every one) to DIR/picture_<position>.<format>;\n"
    "positions the camera mask excludes are left out. A damaged picture is left out (or, for a\n"
    "pair whose second field is damaged, written as its first field alone) and counted. Exit\n"
    "status 1 when some position shows no picture, holds a damaged picture or lies beyond the\n"
    "end of the file;\n"
    "a picture or record that cannot be written stops the export at once with exit status 2,\n"
    "leaving the pictures before it. Every file is on disk under its final name once it is\n"
    "there, a picture's record right after it.\n"
    "--salvage opens a track whose oldest or newest picture cannot be read.\n"
    "Each picture gets its record beside it, as export writes it (the track is hashed once).\n"
    "--jobs N decodes and writes N pictures at once (default: the available cores); the\n"
    "files, records, messages and exit status are those of one job.\n";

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

// WrittenDamaged: a pair whose second field is damaged, written as its first field alone;
// Excluded: a position export-all leaves out because the camera mask excludes it.
enum class Exported { Written, WrittenDamaged, Damaged, NoPicture, Excluded, WriteFailed };

// What exporting one position came to: the lines to print, and, when the caller commits
// files itself, the written picture and its record, synced but not yet committed.
struct PositionExport {
    Exported result = Exported::Written;
    std::string out;
    std::vector<std::string> lines;
    std::unique_ptr<platform::ReplacingFile> pending;
    std::unique_ptr<platform::ReplacingFile> pendingRecord; // null without a record
};

// Shows the position and writes its picture and record. With `pending`, both are left
// uncommitted in the result (see writeRegionCopy), for the caller to commit with others; a
// record that cannot be written then gives its picture up too.
PositionExport exportPosition(CLocalTrackAccessOrlo& reader, TrackPosition position,
                              const std::string& out, PictureFormat format,
                              ExportRecorder& recorder, bool pending) {
    PositionExport done;
    done.out = out;
    const auto finish = [&](Exported result, std::string line) {
        done.result = result;
        done.lines.push_back(std::move(line));
        if (result == Exported::WriteFailed) {
            done.pending.reset();
            done.pendingRecord.reset();
        }
        return std::move(done);
    };
    reader.clearMessageText();
    // Only a move that ends on a picture read here shows it: after moves that end on filtered
    // pictures the reader still holds the picture read before, which belongs to another
    // position.
    const bool moved = reader.moveTo(position, true);
    if (!moved && reader.lastMoveFiltered()) {
        const TrackPosition reached = reader.currentPosition();
        return finish(Exported::NoPicture,
                      "no picture is shown at position " + std::to_string(position) +
                          ": the camera mask excludes it" +
                          (reached != position
                               ? " and every picture up to position " + std::to_string(reached)
                               : std::string()));
    }
    const PictureDamage damage = moved ? reader.pictureDamage() : PictureDamage::None;
    if (damage == PictureDamage::Rejected) {
        return finish(Exported::Damaged,
                      "the picture at position " + std::to_string(reader.currentPosition()) +
                          " is damaged: its stream cannot be decoded; nothing written");
    }
    const uint8_t* pixels = moved && reader.hasPicture() ? reader.processedPixels() : nullptr;
    if (pixels == nullptr) {
        const std::string reason = readerMessage(reader);
        return finish(Exported::NoPicture, "no picture is shown at position " +
                                               std::to_string(position) +
                                               (reason.empty() ? "" : ": " + reason));
    }
    const RgbImage& shown = reader.shownPicture();
    std::string reason;
    if (pending) {
        done.pending = std::make_unique<platform::ReplacingFile>();
    }
    if (!exportPicture(out, format, pixels, shown.rowLength, shown.height,
                       {0, 0, shown.width, shown.height}, &reason, done.pending.get())) {
        return finish(Exported::WriteFailed, "cannot write " + out + ": " + reason);
    }
    if (reader.currentPosition() != position) {
        done.lines.push_back("position " + std::to_string(position) +
                             " is excluded by the camera mask: the picture at position " +
                             std::to_string(reader.currentPosition()) + " was written to " + out);
    }
    const ProcessingHistory whole{{}, {0, 0, shown.width, shown.height}};
    const PictureCondition condition =
        damage == PictureDamage::SecondField ? PictureCondition::Damaged : PictureCondition::Intact;
    if (recorder.wanted(out)) {
        if (pending) {
            done.pendingRecord = std::make_unique<platform::ReplacingFile>();
        }
        std::string error;
        if (!recorder.record(reader, out, format, whole, shown.width, shown.height, condition,
                             error, {done.pending.get(), done.pendingRecord.get()})) {
            return finish(Exported::WriteFailed, error);
        }
        if (done.pendingRecord && done.pendingRecord->temporaryPath().empty()) {
            done.pendingRecord.reset(); // a device or FIFO: no record
        }
    }
    if (damage == PictureDamage::SecondField) {
        return finish(Exported::WrittenDamaged,
                      "the second field at position " + std::to_string(reader.currentPosition()) +
                          " is damaged: its first field was written alone to " + out);
    }
    return done;
}

int exitStatusOf(Exported result) {
    switch (result) {
    case Exported::Written:
    case Exported::Excluded:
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
            printLines(done);
            return false;
        }
        files_ += (done.pending ? 1 : 0) + (done.pendingRecord ? 1 : 0);
        entries_.push_back(std::move(done));
        return files_ < kFiles || commit();
    }

    // Commits what was added, each picture and then its record; false after printing why
    // when something could not be written.
    bool commit() {
        bool renamed = false;
        bool ok = true;
        for (PositionExport& entry : entries_) {
            platform::ReplacingFile* failed = nullptr;
            if (entry.pending && !entry.pending->commit()) {
                failed = entry.pending.get();
            } else if (entry.pendingRecord && !entry.pendingRecord->commit()) {
                renamed = true;
                failed = entry.pendingRecord.get();
            }
            if (failed != nullptr) {
                const std::string name =
                    failed == entry.pending.get() ? entry.out : recordPathFor(entry.out);
                printError("cannot write " + name + ": " + failed->error());
                ok = false;
                break; // the files after a failure are given up
            }
            renamed = renamed || entry.pending;
            printLines(entry);
        }
        std::string reason;
        if (renamed && !platform::syncFolder(folder_, &reason)) {
            printError("cannot write " + folder_ + ": " + reason);
            ok = false;
        }
        entries_.clear();
        files_ = 0;
        return ok;
    }

private:
    static void printLines(const PositionExport& entry) {
        for (const std::string& text : entry.lines) {
            printError(text);
        }
    }

    std::string folder_;
    std::vector<PositionExport> entries_;
    size_t files_ = 0;
};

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
    const PositionExport done =
        exportPosition(reader, static_cast<TrackPosition>(position), out, chosen, recorder, false);
    for (const std::string& text : done.lines) {
        printError(text);
    }
    return exitStatusOf(done.result);
}

int runExportAll(const Arguments& args) {
    const CommandLine line("export-all", kExportAllUsage,
                           withExportOptions({{"-o", true},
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
    ExportRecorder recorder(line);
    int64_t written = 0;
    int64_t failed = 0;
    int64_t damaged = 0;
    int64_t done = 0;
    bool writeFailed = false;
    ProgressBar progress("exporting", plan.walked);
    ExportBatch batch(dir.string());
    runOrdered<CLocalTrackAccessOrlo, PositionExport>(
        readers, positions.size(), 1, ExportBatch::kFiles + 2 * readers.size(),
        [&](CLocalTrackAccessOrlo& own, size_t i) {
            const auto p = static_cast<TrackPosition>(positions[i]);
            // A position the camera mask excludes has no picture of its own to write.
            if (!own.passesCameraFilter(p)) {
                PositionExport excluded;
                excluded.result = Exported::Excluded;
                return excluded;
            }
            const std::string name = (dir / ("picture_" + std::to_string(p) + extension)).string();
            return exportPosition(own, p, name, chosen, recorder, true);
        },
        [&](size_t, PositionExport& result) {
            const Exported kind = result.result;
            writeFailed = !batch.add(result);
            if (kind != Exported::WriteFailed) {
                written += kind == Exported::Written || kind == Exported::WrittenDamaged;
                failed += kind == Exported::NoPicture;
                damaged += kind == Exported::Damaged || kind == Exported::WrittenDamaged;
                progress.update(++done * every);
            }
            return !writeFailed;
        });
    if (writeFailed || !batch.commit()) {
        return kExitUsage;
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
