/*
 * Turns a span of the compare window's master clock into a video with a JSON record beside it.
 * startCompareVideoExport asks the user for the range and hands a job with its own copy of the
 * model to exportCompareVideo, which runs inside a VideoExportRun. That function hashes the
 * tracks, opens one reader per track and lists the frames, then walks them twice: without pixels
 * to find one cell size, and with pixels to compose and encode each sheet. What the second walk
 * notes about the tiles goes into the record, written last, once the finished video has been
 * hashed.
 */
#include "app/compare_video.h"

#include "app/compare_sheet.h"
#include "app/video_export.h"
#include "base/sha256.h"
#include "base/time_stamp.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/qt/ansi_text.h"
#include "video/track_pictures.h"
#include "video/video_record.h"
#include "video/video_writer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Every tile's lines: the sheet lines of a shown picture are the most.
constexpr int kSheetLines = 4;

// One tile's picture as read for the video: its pixels (none when it has none) and its
// description, taken from the reader only while it stands on the picture's own position.
struct TilePicture {
    // The position asked for, kept even when the read fails, so that the encoding loop does not
    // read the same bad picture again for the next frame that shows it.
    int32_t position = 0;
    std::optional<QImage> image;
    std::optional<PictureInfo> info; // none: the picture could not be read
    std::string reason;              // why it has no pixels, UTF-8
};

// The picture's own recording time as the record writes times: "15.07.2005 12:00:00.250".
std::string recordedTime(const PictureInfo& info) {
    // Nothing is put between the time and the milliseconds, so that field has to bring its own
    // point, as in ".250".
    return platform::ansiToUtf8(std::string(info.date) + " " + info.time + info.milliseconds);
}

// What the record says of the tiles: per frame what each tile shows, and the pictures shown
// damaged or not at all, each with its track.
struct TileRecords {
    // One entry per written frame, in step with the result's frames: compareRecord pairs the two
    // by index.
    std::vector<nlohmann::ordered_json> frames;
    nlohmann::ordered_json damaged = nlohmann::ordered_json::array();
    nlohmann::ordered_json unreadable = nlohmann::ordered_json::array();
};

// Tracks are numbered from one in the record, so index 0 is written as 1. A null picture gives a
// null position and no further entries. A picture without a description has a null time and counts
// as not damaged, while a rejected one that could be described has its time and counts as damaged.
nlohmann::ordered_json tileRecord(size_t track, const TilePicture* picture) {
    nlohmann::ordered_json tile = {{"track", track + 1}};
    if (picture == nullptr) {
        tile["position"] = nullptr;
        return tile;
    }
    tile["position"] = picture->position;
    tile["recorded"] = picture->info ? nlohmann::ordered_json(recordedTime(*picture->info))
                                     : nlohmann::ordered_json();
    tile["damaged"] = picture->info && picture->info->damage != PictureDamage::None;
    return tile;
}

// Reads single pictures of one track by position. The reader inside stands at a place in its track
// and moves with each read, so every tile needs one of its own.
class TileReader {
public:
    bool open(const std::string& path, uint32_t cameraMask, std::string& reason) {
        return reader_.open({path, 0, true, cameraMask}, reason);
    }
    // Reads the range from position to position, which is one picture. A shown picture gives an
    // image and a description, a rejected one a description without an image, and any other ends
    // with a reason alone. With wantPixels false the image has the right size but no content.
    TilePicture read(int32_t position, bool wantPixels) {
        TilePicture tile;
        tile.position = position;
        video::TrackPicture picture;
        reader_.read(position, position, wantPixels, picture);
        CLocalTrackAccessOrlo& track = reader_.reader();
        const bool rejected = track.pictureDamage() == PictureDamage::Rejected;
        tile.reason = picture.reason;
        // The description belongs to the picture the reader stands on, so without the position
        // test a tile could be captioned with another picture's camera and time. Rejected pictures
        // are let through so that their captions still appear under an empty cell.
        if (track.currentPosition() == position &&
            (picture.fate == video::PictureFate::Shown || rejected)) {
            tile.info = track.fillPictureInfo();
            tile.info->damage = track.pictureDamage();
        } else if (tile.reason.empty()) {
            tile.reason = "the reader did not reach the picture's position";
        }
        if (picture.fate == video::PictureFate::Shown && wantPixels) {
            // This image only borrows the buffer of the local picture, which is gone when the
            // method returns. The flip below therefore does two things: it puts the rows in
            // top-down order and gives the tile memory of its own.
            const QImage bottomUp(picture.pixels.data(), picture.width, picture.height,
                                  static_cast<qsizetype>(picture.rowBytes), QImage::Format_BGR888);
            tile.image = bottomUp.mirrored(false, true); // a deep copy
        } else if (picture.fate == video::PictureFate::Shown) {
            // The pixels are left uninitialised: only the size of this image may be used.
            tile.image = QImage(picture.width, picture.height, QImage::Format_BGR888);
        }
        return tile;
    }

private:
    video::TrackPictureReader reader_;
};

// Chooses between three captions: no picture at this time, a picture that cannot be read, and the
// full data of a described one. A rejected picture falls in the last case with an empty image, so
// its cell has all its lines but no picture. The difference is used in that case alone.
SheetTile sheetTile(const QString& fileName, const TilePicture* picture, int64_t differenceMs,
                    int64_t offsetMs) {
    SheetTile part;
    if (picture == nullptr) {
        part.lines << fileName << platform::qt::fromAnsi(lookupText("cmp-nopicture"));
    } else if (!picture->info) {
        part.lines << fileName << platform::qt::fromAnsi(lookupText("cantreadpic"));
    } else {
        part.picture = picture->image;
        part.lines = sheetLines(describePicture(fileName, *picture->info, differenceMs),
                                picture->position, offsetMs);
    }
    return part;
}

// A picture read for a tile that has no pixels of its own, or shows its first field alone,
// is counted and listed with its track.
void noteLeftOut(size_t track, const std::string& fileName, const TilePicture& picture,
                 TileRecords& records, video::RangeExportResult& result) {
    const nlohmann::ordered_json at = {{"track", track + 1}, {"position", picture.position}};
    // A rejected picture has a description but no image, so it is listed here as unreadable and
    // not among the damaged ones below.
    if (!picture.info || !picture.image) {
        result.unreadable.push_back({picture.position, fileName + ": " + picture.reason});
        nlohmann::ordered_json entry = at;
        entry["reason"] = picture.reason;
        records.unreadable.push_back(entry);
    } else if (picture.info->damage == PictureDamage::SecondField) {
        ++result.damaged;
        records.damaged.push_back(at);
    }
}

// Needs at least one path, a hash for each path in the same order, and as many tile entries as the
// result has frames, since all are indexed without a check. The video must be finished by now,
// because its size is read from the disk.
nlohmann::ordered_json compareRecord(const CompareVideoJob& job, const TileRecords& tiles,
                                     const std::vector<std::string>& trackHashes,
                                     const video::RangeExportResult& result,
                                     const std::string& outputHash) {
    // The common fields are built for a single track, here the first. Their "track" entry is taken
    // out again, and the "tracks" array below lists every track with its offset instead.
    nlohmann::ordered_json record =
        video::commonRecordFields("vidoria", job.version, job.paths.front(), trackHashes.front());
    record.erase("track");
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    for (size_t i = 0; i < job.paths.size(); ++i) {
        std::error_code error;
        // The overload with an error code does not throw for a file that cannot be queried; such a
        // file is recorded with size 0.
        const uintmax_t size = std::filesystem::file_size(job.paths[i], error);
        tracks.push_back({{"path", job.paths[i]},
                          {"size", error ? 0 : size},
                          {"sha256", trackHashes[i]},
                          {"offsetMs", job.model.offset(i)}});
    }
    record["tracks"] = tracks;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(job.choice.path, error);
    record["output"] = {
        {"path", job.choice.path},
        {"format", job.choice.format == video::VideoFormat::H264Mp4 ? "mp4" : "mkv"},
        {"encoder", result.encoder},
        {"width", result.width},
        {"height", result.height},
        {"size", error ? 0 : size},
        {"sha256", outputHash}};
    record["range"] = {{"from", platform::ansiToUtf8(masterTimeAnsi(job.fromMs))},
                       {"to", platform::ansiToUtf8(masterTimeAnsi(job.toMs))}};
    // Each frame's master time and what every tile shows at it: its track's position (null
    // before the track's first picture), the picture's own time (null when it cannot be read)
    // and whether it is damaged.
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (size_t f = 0; f < tiles.frames.size(); ++f) {
        shown.push_back({{"timeMs", result.frames[f].timeMs},
                         {"master", result.frames[f].recorded},
                         {"tiles", tiles.frames[f]}});
    }
    record["frames"] = shown;
    // Pictures whose second field was rejected: each shows its first field alone.
    record["damaged"] = tiles.damaged;
    // Pictures that could not be read or whose stream was rejected: their cells are black.
    record["unreadable"] = tiles.unreadable;
    return record;
}

} // namespace

// Takes the model by value, so stepping through the range does not move the caller's clock. With
// fromMs 1000 the clock is set to 999, so a step at exactly 1000 is still ahead and becomes the
// first frame; a step at exactly toMs is kept too.
std::vector<CompareFrame> compareFrames(tracksync::SyncModel model, int64_t fromMs, int64_t toMs) {
    std::vector<CompareFrame> frames;
    // The first frame is the first master step at or after fromMs: a picture's own moment.
    model.setMaster(fromMs - 1);
    while (tracksync::stepFrame(model, true) && model.master() <= toMs) {
        CompareFrame frame{model.master(), {}};
        // The first step counts as new without a comparison. This also keeps the loop below from
        // touching frames.back() while the list is empty, as the "or" stops at the first true
        // operand.
        bool newFrame = frames.empty();
        for (size_t i = 0; i < model.trackCount(); ++i) {
            frame.shown.push_back(model.shown(i));
            newFrame = newFrame || !tracksync::sameFrame(frame.shown[i], frames.back().shown[i]);
        }
        // The last step of a range can only reach the other field of the frames shown.
        if (newFrame) {
            // Later steps are compared with the last frame kept here, not with the last step
            // taken.
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

// The job's paths and its model must name the same tracks in the same order, since both are
// indexed by the same number. A failure returns with the error text filled and the status left at
// its default; Cancelled, NoPicture and Written are set explicitly.
video::RangeExportResult exportCompareVideo(const CompareVideoJob& job) {
    using Status = video::RangeExportResult::Status;
    video::RangeExportResult result;
    const auto report = [&job](video::ExportStage stage, int64_t done, int64_t total) {
        if (job.progress) {
            job.progress(stage, done, total);
        }
    };
    // Both callbacks of the job may be empty; without this one the export cannot be cancelled.
    const auto cancelled = [&job] { return job.cancelled && job.cancelled(); };
    const size_t count = job.paths.size();

    std::vector<std::string> hashes;
    for (size_t i = 0; i < count; ++i) {
        report(video::ExportStage::Hashing, static_cast<int64_t>(i), static_cast<int64_t>(count));
        // The callback answers false once the user has cancelled, so that hashing a long track
        // need not run to its end.
        std::optional<std::string> hash =
            sha256OfFile(job.paths[i], [&](uint64_t, uint64_t) { return !cancelled(); });
        // Asked before the hash is looked at: otherwise a cancelled hash would be reported as a
        // file that cannot be read.
        if (cancelled()) {
            result.status = Status::Cancelled;
            return result;
        }
        if (!hash) {
            result.error = job.paths[i] + ": cannot be read to hash it";
            return result;
        }
        hashes.push_back(*hash);
    }

    std::vector<std::unique_ptr<TileReader>> readers;
    QStringList names;
    for (size_t i = 0; i < count; ++i) {
        auto reader = std::make_unique<TileReader>();
        std::string reason;
        if (!reader->open(job.paths[i], job.model.cameraMask(i), reason)) {
            result.error = job.paths[i] + ": " + reason;
            return result;
        }
        readers.push_back(std::move(reader));
        names << QFileInfo(QFile::decodeName(job.paths[i].c_str())).fileName();
    }
    const std::vector<CompareFrame> frames = compareFrames(job.model, job.fromMs, job.toMs);
    // The code below relies on at least one frame: it opens the writer on the first one and uses
    // frames.front() as the zero of the video's time. Returning here also means that no output
    // file is begun.
    if (frames.empty()) {
        result.status = Status::NoPicture;
        return result;
    }

    // First the size of every cell: the largest picture any tile shows in the range, so that
    // every frame of the video has the same layout.
    QSize cell(0, 0);
    std::vector<std::optional<int32_t>> last(count);
    for (size_t f = 0; f < frames.size(); ++f) {
        report(video::ExportStage::Reading, static_cast<int64_t>(f),
               static_cast<int64_t>(frames.size()));
        if (cancelled()) {
            result.status = Status::Cancelled;
            return result;
        }
        for (size_t i = 0; i < count; ++i) {
            const std::optional<tracksync::PictureTime>& shown = frames[f].shown[i];
            // A picture held over several frames is measured once: positions 4, 4, 5 cost two
            // reads. An empty entry differs from every position, so a track's first picture is
            // always read.
            if (shown && last[i] != shown->position) {
                last[i] = shown->position;
                const TilePicture picture = readers[i]->read(shown->position, false);
                if (picture.image) {
                    // Width and height grow separately: pictures of 704x240 and 352x288 give a
                    // cell of 704x288.
                    cell = cell.expandedTo(picture.image->size());
                }
            }
        }
    }

    video::VideoWriter writer;
    TileRecords records;
    // The picture each tile holds from frame to frame. A tile reads again only when its position
    // changes, so a slow track is not decoded anew for every step of a faster one.
    std::vector<std::optional<TilePicture>> current(count);
    for (size_t f = 0; f < frames.size(); ++f) {
        report(video::ExportStage::Encoding, static_cast<int64_t>(f),
               static_cast<int64_t>(frames.size()));
        if (cancelled()) {
            // Can come before the writer has been opened, when the stop falls on the first frame.
            writer.abandon();
            result.status = Status::Cancelled;
            return result;
        }
        const CompareFrame& frame = frames[f];
        std::vector<SheetTile> parts;
        nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
        for (size_t i = 0; i < count; ++i) {
            const std::optional<tracksync::PictureTime>& shown = frame.shown[i];
            if (!shown) {
                current[i].reset();
            } else if (!current[i] || current[i]->position != shown->position) {
                current[i] = readers[i]->read(shown->position, true);
                // Stands inside the branch that reads, so a bad picture held over ten frames is
                // counted and listed once, not ten times.
                noteLeftOut(i, names[i].toStdString(), *current[i], records, result);
            }
            tiles.push_back(tileRecord(i, current[i] ? &*current[i] : nullptr));
            // The picture's own time moved onto the master clock, less the master time. A picture
            // at 10000 with offset 250 under master 10300 gives -50: it is 50 ms older than the
            // master time.
            const int64_t difference =
                shown ? shown->timeMs + job.model.offset(i) - frame.masterMs : 0;
            parts.push_back(sheetTile(names[i], current[i] ? &*current[i] : nullptr, difference,
                                      job.model.offset(i)));
        }
        const std::string heading = masterTimeHeading(frame.masterMs);
        // The sheet is brought to the form in which the readers deliver pictures, BGR with the
        // bottom row first, before it goes to the writer.
        const QImage sheet =
            composeCompareSheet(parts, platform::qt::fromAnsi(heading), cell, kSheetLines)
                .convertToFormat(QImage::Format_BGR888)
                .mirrored(false, true);
        // The writer is opened only now because the video's size is that of a composed sheet,
        // which is known once the first one exists.
        if (f == 0) {
            video::VideoSettings settings;
            settings.format = job.choice.format;
            settings.burnIn = job.choice.burnIn;
            settings.width = sheet.width();
            settings.height = sheet.height();
            settings.metadata = {{"title", platform::ansiToUtf8(lookupText("cmp-title"))}};
            if (!writer.open(job.choice.path, settings)) {
                result.error = writer.error();
                return result;
            }
            result.width = sheet.width();
            result.height = sheet.height();
        } else if (sheet.width() != result.width || sheet.height() != result.height) {
            // Never happens with a fixed cell; a frame is never cut to fit.
            writer.abandon();
            result.error = "a frame of the grid does not match the video's size";
            return result;
        }
        video::ExportedFrame exported;
        exported.position = static_cast<int64_t>(f);
        // Video time counts from the first frame: with the first at 5000, a frame at 5040 gets 40.
        // Gaps between pictures therefore stay as long as they were on the master clock.
        exported.timeMs = frame.masterMs - frames.front().masterMs;
        exported.recorded = platform::ansiToUtf8(masterTimeAnsi(frame.masterMs));
        video::VideoPicture picture;
        // Only a pointer into the sheet, which has to live until write has returned.
        picture.pixels = sheet.constBits();
        picture.width = sheet.width();
        picture.height = sheet.height();
        picture.rowBytes = static_cast<size_t>(sheet.bytesPerLine());
        picture.timeMs = exported.timeMs;
        // The same heading in two encodings: the burnt-in text takes it in the code page, the
        // subtitle in UTF-8.
        picture.burnInText = heading;
        picture.subtitle = platform::ansiToUtf8(heading);
        if (!writer.write(picture)) {
            result.error = writer.error();
            return result;
        }
        // Both lists grow only after a successful write, which keeps them equally long for
        // compareRecord.
        result.frames.push_back(exported);
        records.frames.push_back(std::move(tiles));
    }
    result.encoder = writer.encoderName();
    result.videoWidth = writer.width();
    result.videoHeight = writer.height();
    if (!writer.finish()) {
        result.error = writer.error();
        return result;
    }
    // Hashed after finish, so the digest is that of the complete file. Cancelling is no longer
    // asked for from here on.
    const std::optional<std::string> outputHash = sha256OfFile(job.choice.path);
    if (!outputHash) {
        result.error = "cannot read " + job.choice.path + " back to hash it";
        return result;
    }
    if (!video::writeRecordBeside(job.choice.path,
                                  compareRecord(job, records, hashes, result, *outputHash),
                                  result.error)) {
        return result;
    }
    result.status = Status::Written;
    return result;
}

QObject* startCompareVideoExport(QWidget* owner, const std::vector<std::string>& paths,
                                 const tracksync::SyncModel& model, std::string& lastPath) {
    const std::optional<int64_t> first = model.firstMaster();
    const std::optional<int64_t> last = model.lastMaster();
    if (!first || !last) {
        return nullptr;
    }
    // Master times are milliseconds since 1601, the dialog works in Unix seconds: 11644473660500
    // becomes 60. The fraction of the second is dropped.
    const auto unixSeconds = [](int64_t masterMs) {
        return masterMs / 1000 - platform::kSecondsFrom1601To1970;
    };
    // The factor 1000 turns the master's milliseconds into the microseconds a TimeStamp is built
    // from.
    const std::optional<SearchRange> range =
        SearchRange::between(TimeStamp(*first * 1000).toLocal(), TimeStamp(*last * 1000).toLocal());
    if (!range) {
        return nullptr;
    }
    // Proposes a name beside the first track, cutting only the last suffix: "/rec/cam.1.trk" gives
    // "/rec/cam.1-compare.mkv".
    if (lastPath.empty()) {
        const QFileInfo track(QFile::decodeName(paths.front().c_str()));
        lastPath = QFile::encodeName(track.path() + QLatin1Char('/') + track.completeBaseName() +
                                     QStringLiteral("-compare.mkv"))
                       .toStdString();
    }
    VideoExportDialog dialog(*range, unixSeconds(model.master()),
                             CLocalTrackAccessOrlo::kAllCameras, lastPath, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    // Paths and model are copied into the job, so offsets changed in the window during the export
    // do not reach it. The two zeros are filled in below.
    CompareVideoJob job{paths, model, 0, 0, dialog.choice(), VIDORIA_VERSION, {}, {}};
    lastPath = job.choice.path;
    // The way back from Unix seconds to master milliseconds. As the dialog deals in whole seconds,
    // the range begins at the start of the chosen one.
    job.fromMs = (job.choice.from + platform::kSecondsFrom1601To1970) * 1000;
    // To the end of the chosen second.
    job.toMs = (job.choice.to + platform::kSecondsFrom1601To1970) * 1000 + 999;
    // Copied out first, because the order in which the arguments below are evaluated is not fixed
    // and the job is moved from among them.
    const std::string output = job.choice.path;
    return new VideoExportRun(
        owner, chosenLanguage(), output, [job = std::move(job)](VideoExportRun& run) mutable {
            // The callbacks can be set only here, where the run is known. They write into the
            // captured job, which is why the lambda is mutable.
            job.progress = [&run](video::ExportStage stage, int64_t done, int64_t total) {
                run.report(stage, done, total);
            };
            job.cancelled = [&run] { return run.cancelled(); };
            return exportCompareVideo(job);
        });
}
