// vidoria-cli export TRACK --steps RECORD -o OUT: the export a record describes, made again.
#include "cli/cli.h"
#include "cli/export_recorder.h"

#include "base/sha256.h"
#include "decode/field_codec_core.h"
#include "export/region_export.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "track/local_track_access.h"

#include <cstdio>

namespace cli {

namespace {

// The options a record decides; giving them as well would be ambiguous.
constexpr const char* kDecidedByRecord[] = {"--position", "--scale",       "--pair-fields",
                                            "--core",     "--camera-mask", "--format"};

// The sums are made in 64 bits, since left + width could overflow an int with numbers taken from a
// record. A region may touch the edge: in a picture 704 wide, left 600 with width 104 ends at 704
// and fits, with width 105 it does not.
bool regionInside(const HistoryRegion& r, const RgbImage& picture) {
    return int64_t{r.left} + r.width <= picture.width &&
           int64_t{r.top} + r.height <= picture.height;
}

// Prints "the X's SHA-256 is A, the record says B" when they differ.
bool sameHash(const char* what, const std::string& actual, const std::string& recorded) {
    // The texts are compared as they stand, so both must write their digits the same way, letter
    // case included.
    if (actual == recorded) {
        return true;
    }
    printError(std::string("the ") + what + "'s SHA-256 is " + actual + ", the record says " +
               recorded);
    return false;
}

} // namespace

// Replays in a fixed order: read the record, set up the decoder, hash the track, decode the
// position, repeat the processing steps, export the region and compare the hashes. kExitUsage is
// returned when an option is wrong or a file cannot be read or written, kExitFinding when the
// replay runs but does not arrive at what the record states.
int replayExport(const CommandLine& line) {
    for (const char* option : kDecidedByRecord) {
        if (line.has(option)) {
            return line.usageError(std::string("--steps takes ") + option + " from the record");
        }
    }
    if (!line.has("-o")) {
        return line.usageError("-o is missing");
    }
    const std::string out = line.value("-o");
    // The result is read back from its file to be hashed, which a stream does not allow.
    if (out == platform::kStandardOutput) {
        return line.usageError("--steps compares the result: name a file for -o");
    }
    const std::string recordPath = line.value("--steps");
    RecordedExport recorded;
    std::string reason;
    if (!readExportRecord(recordPath, recorded, reason)) {
        printError(recordPath + ": " + reason);
        return kExitUsage;
    }
    // Chosen before the first picture is decoded, so that the replay decodes with the core the
    // record names.
    fieldcodec::forceFieldCodecCore(*fieldcodec::parseCoreKind(recorded.core));

    CLocalTrackAccessOrlo reader;
    // The comparison of output and track comes last, as it needs the open track's path, but still
    // before anything is written.
    if (!reader.initialize() || !openTrack(reader, line.arguments()[0]) ||
        outputIsTrack(reader, out)) {
        return kExitUsage;
    }
    // Scale and field pairing shape the decoded pixels, so both have to be set before moveTo shows
    // the picture.
    reader.setDecoderScaleStep(recorded.scaleStep);
    reader.setFieldPairing(recorded.fieldPairing);
    ExportRecorder recorder(line);
    const std::optional<std::string> trackHash = recorder.trackHash(reader);
    if (!trackHash) {
        return kExitUsage;
    }
    // A different track does not end the replay. The result is still made and compared, so the
    // user learns whether this picture comes out the same even though the file differs elsewhere;
    // the exit status reports the difference at the end.
    const bool trackSame = sameHash("track", *trackHash, recorded.trackSha256);
    // Positions count from 0, so a track of 50 pictures ends at position 49.
    if (recorded.position >= reader.pictureCount()) {
        printError("the record's position " + std::to_string(recorded.position) +
                   " is not recorded in this track");
        return kExitFinding;
    }
    reader.clearMessageText();
    reader.moveTo(recorded.position, true);
    // Without processing steps these are the pixels exported. With steps the pointer is replaced
    // below.
    const uint8_t* pixels = reader.hasPicture() ? reader.processedPixels() : nullptr;
    if (pixels != nullptr && !recorded.history.steps.empty()) {
        const bool replayed = reader.beginProcessing() &&
                              replayHistory(reader.imageProcessor(), recorded.history.steps);
        if (!replayed) {
            printError("the processing history cannot be replayed on position " +
                       std::to_string(recorded.position));
            return kExitFinding;
        }
        // The pointer is fetched again after the refresh, so that the export gets the picture with
        // the replayed steps and not the one taken before them.
        reader.refreshProcessing();
        pixels = reader.shownPicture().pixels;
    }
    if (pixels == nullptr) {
        const std::string why = readerMessage(reader);
        printError("no picture is shown at position " + std::to_string(recorded.position) +
                   (why.empty() ? "" : ": " + why));
        return kExitFinding;
    }
    const RgbImage& shown = reader.shownPicture();
    const HistoryRegion& r = recorded.history.region;
    // Checked against the picture as it is shown now, whose size depends on the scale step, and
    // before exportPicture reads any pixels of the region.
    if (!regionInside(r, shown)) {
        printError("the record's region lies outside the picture of " +
                   std::to_string(shown.width) + " x " + std::to_string(shown.height) + " pixels");
        return kExitFinding;
    }
    const PictureFormat format =
        recorded.format == "jpg" ? PictureFormat::Jpeg : PictureFormat::Bitmap;
    if (!exportPicture(out, format, pixels, shown.rowLength, shown.height,
                       {r.left, r.top, r.width, r.height}, &reason)) {
        printError("cannot write " + out + ": " + reason);
        return kExitUsage;
    }
    const std::optional<std::string> resultHash = sha256OfFile(out);
    if (!resultHash) {
        printError("cannot read " + out + " back to hash it");
        return kExitUsage;
    }
    // Standard output was already refused above, so here the answer depends on --no-record alone.
    if (recorder.wanted(out)) {
        // The steps are read back from the image processor and not copied from the old record, so
        // the new record states what this replay did.
        const ProcessingHistory history{historyOf(reader.imageProcessor()), r};
        // A frame shown as its first field alone is damaged in the replay's record too.
        const PictureCondition condition = reader.pictureDamage() == PictureDamage::SecondField
                                               ? PictureCondition::Damaged
                                               : PictureCondition::Intact;
        std::string error;
        // A record that cannot be written ends the command although the picture is already on
        // disk; the comparison of the result is then not printed.
        if (!recorder.record(reader, out, format, history, r.width, r.height, condition, error)) {
            printError(error);
            return kExitUsage;
        }
    }
    // Evaluated on its own and not joined with the track's comparison, so that a difference in
    // both is reported for both.
    const bool resultSame = sameHash("result", *resultHash, recorded.outputSha256);
    if (trackSame && resultSame) {
        std::printf("%s matches the record: SHA-256 %s\n", out.c_str(), resultHash->c_str());
        return kExitOk;
    }
    return kExitFinding;
}

} // namespace cli
