/*
 * Writes a JSON record beside an exported picture, tying the SHA-256 of the track to that of the
 * output file. A command builds one recorder from its options, asks `wanted` whether an output
 * gets a record, and calls `record` once the picture has been written. The track's hash is
 * computed once under a lock and shared by all later calls, so one recorder must serve one track
 * only. Before writing anything, a command can ask outputIsTrack whether the export or its record
 * would replace the track.
 */
#include "cli/export_recorder.h"

#include "base/sha256.h"
#include "platform/replacing_file.h"
#include "track/local_track_access.h"

#include <filesystem>

namespace cli {

std::vector<CommandLine::Option> withRecordOptions(std::vector<CommandLine::Option> options) {
    options.insert(options.end(), {{"--case", true}, {"--examiner", true}});
    return options;
}

// An option that was not given stays nullopt, so the record can tell it from one given with an
// empty text.
RecordAuthor recordAuthor(const CommandLine& line) {
    RecordAuthor author{"vidoria-cli", VIDORIA_VERSION, std::nullopt, std::nullopt};
    if (line.has("--case")) {
        author.caseText = line.value("--case");
    }
    if (line.has("--examiner")) {
        author.examiner = line.value("--examiner");
    }
    return author;
}

ExportRecorder::ExportRecorder(const CommandLine& line)
    : noRecord_(line.has("--no-record")), author_(recordAuthor(line)) {}

// `record` does not ask this itself; a caller that skips the question gets a record despite
// --no-record.
bool ExportRecorder::wanted(const std::string& out) const {
    return !noRecord_ && out != platform::kStandardOutput;
}

// The lock is held for the whole hashing, so jobs that arrive meanwhile wait for the result
// instead of reading the track again. A failure is kept as well: later calls return the same
// reason without another try. On success `error` is set to an empty text.
std::optional<std::string> ExportRecorder::hashTrack(const CLocalTrackAccessOrlo& reader,
                                                     std::string& error) {
    std::lock_guard<std::mutex> guard(hashLock_);
    if (!hashed_) {
        hashed_ = true;
        trackHash_ = sha256OfFile(reader.path());
        if (!trackHash_) {
            hashError_ = "cannot read " + reader.path() + " to hash it";
        }
    }
    error = hashError_;
    return trackHash_;
}

std::optional<std::string> ExportRecorder::trackHash(const CLocalTrackAccessOrlo& reader) {
    std::string error;
    const std::optional<std::string> hash = hashTrack(reader, error);
    if (!hash) {
        printError(error);
    }
    return hash;
}

bool ExportRecorder::record(const CLocalTrackAccessOrlo& reader, const std::string& out,
                            PictureFormat format, const ProcessingHistory& history, int width,
                            int height, PictureCondition condition, std::string& error,
                            RecordFiles files) {
    // A device or FIFO cannot be read back for its hash; such an output gets no record. An
    // uncommitted picture is read back under its temporary name.
    std::error_code status;
    const std::string written = files.picture != nullptr ? files.picture->temporaryPath() : out;
    if (written.empty() || !std::filesystem::is_regular_file(written, status)) {
        return true;
    }
    const std::optional<std::string> track = hashTrack(reader, error);
    if (!track) {
        return false;
    }
    // The hash is taken from the bytes of the written file, not from the pixels in memory, so it
    // can later be compared with the file itself.
    const std::optional<std::string> picture = sha256OfFile(written);
    if (!picture) {
        error = "cannot read " + out + " back to hash it";
        return false;
    }
    const TrackIdentity identity{reader.path(), reader.fileSize(), *track};
    // The record names the final output, even when the bytes were hashed under the temporary name.
    const ExportOutput output{out, format == PictureFormat::Jpeg ? "jpg" : "bmp", width, height,
                              *picture};
    const RecordJson record =
        exportRecord(recordIdentity(author_, identity, currentUnixMs()),
                     shownPictureEvidence(reader, condition), history, output);
    std::string reason;
    const std::string path = recordPathFor(out);
    if (!writeTextFile(path, jsonText(record), reason, files.record)) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}

// `equivalent` compares the files and not the spelling of their paths, so a link or another
// relative path to the track is found too. For a name that does not exist yet it reports an error
// and returns false, which is the usual case for a new export.
bool outputIsTrack(const CLocalTrackAccessOrlo& reader, const std::string& out) {
    for (const std::string& path : {out, recordPathFor(out)}) {
        std::error_code error;
        if (std::filesystem::equivalent(path, reader.path(), error)) {
            printError(path + " is the track itself: choose another name");
            return true;
        }
    }
    return false;
}

} // namespace cli
