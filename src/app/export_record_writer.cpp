/*
 * Writes the record for a picture already on disk: it waits for the track's hash, checks that it
 * belongs to the picture's track, hashes the output and joins these with the evidence and history
 * taken earlier. A failure at any of these steps returns false before a record is written.
 */
#include "app/export_record_writer.h"

#include "base/sha256.h"
#include "engine/player.h"
#include "evidence/export_record.h"
#include "evidence/record_identity.h"
#include "panel/qt/track_hash_wait.h"

#include <filesystem>

bool writeViewerExportRecord(QWidget* owner, CPlayer& player, const std::string& out,
                             PictureFormat format, const ShownForRecord& shown) {
    if (!waitForTrackHash(owner, player, chosenLanguage())) {
        return false;
    }
    // One look at the hash, which must be of the track the picture came from: a track opened
    // since then has its own.
    const TrackHashJob::Status hash = player.trackHash();
    if (hash.state != TrackHashJob::State::Ready || hash.path != shown.trackPath) {
        return false;
    }
    // Read back from the file, so out must be completely written before this call.
    const std::optional<std::string> outputHash = sha256OfFile(out);
    if (!outputHash) {
        return false;
    }
    const std::string& track = hash.path;
    std::error_code error;
    // With an error code file_size doesn't throw but returns the largest value, so the identity
    // takes 0 instead.
    const uint64_t size = std::filesystem::file_size(track, error);
    const RecordJson identity =
        recordIdentity({"vidoria", VIDORIA_VERSION, std::nullopt, std::nullopt},
                       {track, error ? 0 : size, hash.sha256}, currentUnixMs());
    const HistoryRegion& region = shown.history.region;
    const ExportOutput output{out, format == PictureFormat::Jpeg ? "jpg" : "bmp", region.width,
                              region.height, *outputHash};
    std::string reason;
    return writeTextFile(recordPathFor(out),
                         jsonText(exportRecord(identity, shown.evidence, shown.history, output)),
                         reason);
}
