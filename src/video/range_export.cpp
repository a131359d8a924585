/*
 * Exports spans of a track's positions as a timed video and finds such spans by date and time. An
 * export hashes the track, then passes over the positions twice: a first pass without pixels
 * decides which are shown and how large the video must be, a second decodes just those and feeds
 * the encoder. Both passes run on runOrdered with one reader per worker, so the counters, the
 * frame times and the writer are used on the calling thread alone. The status becomes Written at
 * the very end, after the video's record has been stored.
 */
#include "video/range_export.h"

#include "base/picture_record.h"
#include "base/sha256.h"
#include "platform/code_page.h"
#include "video/ordered_work.h"
#include "video/video_record.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace video {

namespace {

int defaultThreads() {
    // hardware_concurrency may answer 0 when the count is unknown; the clamp turns that into one
    // thread.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

// A shown position as the first pass finds it.
struct PlannedFrame {
    TrackPosition position = 0;
    int64_t recordedMs = 0;
    int width = 0;
    int height = 0;
};

// The position of the walk's item-th position.
TrackPosition positionOf(const std::vector<PositionSpan>& spans, int64_t item) {
    // With spans 10 to 12 and 20 to 21, item 3 passes the first span's length of 3, becomes 0 and
    // gives position 20.
    for (const PositionSpan& span : spans) {
        const int64_t length = span.last - span.first + 1;
        if (item < length) {
            return static_cast<TrackPosition>(span.first + item);
        }
        item -= length;
    }
    return 0;
}

// One reader per worker, all open on the track.
bool openReaders(const TrackView& view, int count,
                 std::vector<std::unique_ptr<TrackPictureReader>>& readers, std::string& reason) {
    readers.clear();
    for (int i = 0; i < count; ++i) {
        readers.push_back(std::make_unique<TrackPictureReader>());
        if (!readers.back()->open(view, reason)) {
            return false;
        }
    }
    return true;
}

std::optional<int64_t> headerTime(CLocalTrackAccessOrlo& reader, TrackPosition position) {
    std::vector<uint8_t> buffer(kPictureHeaderBytes + 4);
    PictureHeader header;
    if (!reader.readPicture(position, buffer.data(), nullptr) ||
        header.parse(buffer.data(), kPictureHeaderBytes) != kHeaderOk) {
        return std::nullopt;
    }
    return header.time;
}

// Stays in the picture's Windows-1252, which the burn-in draws; the subtitle gets a UTF-8 copy.
std::string subtitleOf(const TrackPicture& picture, const std::string& cameraWord) {
    return picture.date + " " + picture.time + "  " + cameraWord + " " + picture.camera;
}

std::vector<std::pair<std::string, std::string>> metadataOf(const RangeExport& job,
                                                            const std::string& trackHash) {
    const std::string name = std::filesystem::path(job.view.path).filename().string();
    const std::string tool = job.program + " " + job.version;
    return {
        {"title", name},
        {"encoding_tool", tool},
        {"encoded_by", tool},
        {"creation_time", "now"},
        {"track_sha256", trackHash},
        {"comment", "Exported by " + tool + " from " + name + " (SHA-256 " + trackHash + ")"},
    };
}

} // namespace

std::optional<TrackPosition> positionAtOrAfter(CLocalTrackAccessOrlo& reader, int64_t momentMs) {
    if (reader.pictureCount() <= 0) {
        return std::nullopt;
    }
    reader.setCameraMask(CLocalTrackAccessOrlo::kAllCameras);
    // A track of one picture starts with equal bounds, so no search step runs and position 0 is
    // the answer.
    reader.setSearch(momentMs, 0, static_cast<TrackPosition>(reader.pictureCount() - 1));
    // A search ends with both bounds on the found position; a header that cannot be read
    // stops it earlier, with the bounds apart.
    while (reader.searchLower() != reader.searchUpper() && reader.searchStep()) {
    }
    if (reader.searchLower() != reader.searchUpper()) {
        return std::nullopt;
    }
    return reader.searchLower();
}

std::optional<PositionSpan> positionsBetween(CLocalTrackAccessOrlo& reader, int64_t startMs,
                                             int64_t endMs) {
    const std::optional<TrackPosition> first = positionAtOrAfter(reader, startMs);
    // Times are whole milliseconds, so the first picture at endMs + 1 or later is the first one
    // past the range.
    const std::optional<TrackPosition> after = positionAtOrAfter(reader, endMs + 1);
    if (!first || !after) {
        return std::nullopt;
    }
    const std::optional<int64_t> firstTime = headerTime(reader, *first);
    const std::optional<int64_t> afterTime = headerTime(reader, *after);
    if (!firstTime || !afterTime) {
        return std::nullopt;
    }
    // A search can also end on the last position although that picture is earlier, so the time
    // decides whether after belongs to the range. With times 100, 200, 300, 400 at positions 0 to
    // 3, a range of 150 to 300 gives after = 3 and the span 1 to 2; an end of 500 also gives 3 but
    // keeps it.
    PositionSpan span{*first, *afterTime > endMs ? *after - 1 : *after};
    if (*firstTime < startMs) {
        span.last = span.first - 1; // every picture is earlier than the start
    }
    return span;
}

RangeExportResult exportRange(const RangeExport& job) {
    RangeExportResult result;
    auto report = [&job](ExportStage stage, int64_t done, int64_t total) {
        if (job.progress) {
            job.progress(stage, done, total);
        }
    };
    auto cancelled = [&job] { return job.cancelled && job.cancelled(); };
    auto failed = [&result](const std::string& error) {
        result.status = RangeExportResult::Status::Failed;
        result.error = error;
        return result;
    };

    // The track is evidence: neither the video nor its record may replace it.
    for (const std::string& output : {job.output, recordPathFor(job.output)}) {
        std::error_code error;
        // Compares the files themselves, not the spelling of the paths; an output that does not
        // exist yet gives an error and false, which lets it pass.
        if (std::filesystem::equivalent(output, job.view.path, error)) {
            return failed(output + " is the track itself: choose another name");
        }
    }

    // The track's hash goes into the video's metadata, so it comes first.
    const std::optional<std::string> hash =
        sha256OfFile(job.view.path, [&](uint64_t done, uint64_t total) {
            report(ExportStage::Hashing, static_cast<int64_t>(done), static_cast<int64_t>(total));
            return !cancelled();
        });
    // Asked before the hash is looked at, so that a cancel during hashing ends as Cancelled and
    // not as a read error.
    if (cancelled()) {
        result.status = RangeExportResult::Status::Cancelled;
        return result;
    }
    if (!hash) {
        return failed("cannot read " + job.view.path + " to hash it");
    }
    result.trackSha256 = *hash;

    const int workers = job.decodeThreads > 0 ? job.decodeThreads : defaultThreads();
    std::vector<std::unique_ptr<TrackPictureReader>> readers;
    std::string reason;
    if (!openReaders(job.view, workers, readers, reason)) {
        return failed(job.view.path + ": " + reason);
    }
    const TrackPosition firstPosition =
        job.spans.empty() ? 0 : static_cast<TrackPosition>(job.spans.front().first);

    // First pass: which positions show a picture, and the largest picture, which sets the
    // video's size before the first frame is written.
    int64_t walked = 0;
    for (const PositionSpan& span : job.spans) {
        // An empty span has last below first and must not subtract from the total.
        walked += std::max<int64_t>(0, span.last - span.first + 1);
    }
    std::vector<PlannedFrame> planned;
    // Slots for four pictures per worker, read without pixels: 8 workers have 32 slots to run
    // ahead in.
    std::vector<TrackPicture> firstPass(static_cast<size_t>(workers) * 4);
    OrderedWork plan;
    plan.items = walked;
    plan.workers = workers;
    plan.window = static_cast<int>(firstPass.size());
    plan.produce = [&](int worker, int64_t item, int slot) {
        readers[static_cast<size_t>(worker)]->read(positionOf(job.spans, item), firstPosition,
                                                   false, firstPass[static_cast<size_t>(slot)]);
    };
    // Runs in walk order, so planned keeps the order of the spans, and its front and back are the
    // first and last shown picture.
    plan.take = [&](int64_t item, int slot) {
        const TrackPicture& picture = firstPass[static_cast<size_t>(slot)];
        switch (picture.fate) {
        case PictureFate::Shown:
            planned.push_back(
                {picture.position, picture.recordedMs, picture.width, picture.height});
            result.width = std::max(result.width, picture.width);
            result.height = std::max(result.height, picture.height);
            break;
        case PictureFate::OtherCamera:
            ++result.otherCamera;
            break;
        case PictureFate::JoinedField:
            ++result.joinedFields;
            break;
        case PictureFate::Unreadable:
            result.unreadable.push_back({picture.position, picture.reason});
            break;
        }
        report(ExportStage::Reading, item + 1, walked);
        return !cancelled();
    };
    if (!runOrdered(plan)) {
        result.status = RangeExportResult::Status::Cancelled;
        return result;
    }
    // Checked before the writer opens, so a range without pictures leaves no output file.
    if (planned.empty()) {
        result.status = RangeExportResult::Status::NoPicture;
        return result;
    }

    VideoSettings settings;
    settings.format = job.format;
    settings.width = result.width;
    settings.height = result.height;
    settings.crf = job.crf;
    // Burn-in applies to the H.264 format; with another format the request is dropped without an
    // error.
    settings.burnIn = job.burnIn && job.format == VideoFormat::H264Mp4;
    settings.metadata = metadataOf(job, *hash);
    const int64_t span = planned.back().recordedMs - planned.front().recordedMs;
    // The average rate from the first to the last picture: 101 pictures over 4000 ms give 100 *
    // 1000 / 4000 = 25. A single picture, or times that do not advance, leave the setting's
    // default, which also avoids dividing by 0.
    if (planned.size() > 1 && span > 0) {
        settings.framesPerSecond = static_cast<int>(
            std::clamp<int64_t>((static_cast<int64_t>(planned.size()) - 1) * 1000 / span, 1, 1000));
    }
    VideoWriter writer;
    if (!writer.open(job.output, settings)) {
        return failed("cannot write " + job.output + ": " + writer.error());
    }
    result.encoder = writer.encoderName();
    result.videoWidth = writer.width();
    result.videoHeight = writer.height();

    // Second pass: the shown pictures with their pixels, decoded ahead on the workers while
    // the encoder takes them in order.
    std::vector<TrackPicture> ahead(static_cast<size_t>(workers) * 2);
    int64_t startMs = 0;
    bool startKnown = false;
    int64_t lastTime = 0;
    std::string error;
    OrderedWork encode;
    encode.items = static_cast<int64_t>(planned.size());
    encode.workers = workers;
    encode.window = static_cast<int>(ahead.size());
    encode.produce = [&](int worker, int64_t item, int slot) {
        readers[static_cast<size_t>(worker)]->read(planned[static_cast<size_t>(item)].position,
                                                   firstPosition, true,
                                                   ahead[static_cast<size_t>(slot)]);
    };
    encode.take = [&](int64_t item, int slot) {
        TrackPicture& picture = ahead[static_cast<size_t>(slot)];
        const PlannedFrame& plannedFrame = planned[static_cast<size_t>(item)];
        // The video's size and the list of frames rest on the first pass, so a picture that
        // differs now ends the export.
        if (picture.fate != PictureFate::Shown || picture.width != plannedFrame.width ||
            picture.height != plannedFrame.height) {
            error = "position " + std::to_string(picture.position) +
                    " no longer shows the picture it showed a moment ago: the track changed";
            return false;
        }
        ExportedFrame frame;
        frame.position = picture.position;
        frame.recorded = platform::ansiToUtf8(picture.date + " " + picture.time);
        frame.camera = platform::ansiToUtf8(picture.camera);
        frame.damaged = picture.damaged;
        result.damaged += picture.damaged ? 1 : 0;
        // If two pictures without a time came first, they got 0 and 1. A third recorded at 5000
        // sets startMs to 5000 - 2 = 4998 and lands on 2, and one at 5040 then gets 42.
        if (picture.timeKnown && !startKnown) {
            // The first picture with a time of its own follows the pictures without one.
            startMs = picture.recordedMs - (item == 0 ? 0 : lastTime + 1);
            startKnown = true;
        }
        if (item == 0 && picture.timeKnown) {
            frame.timeMs = 0;
        } else if (picture.timeKnown && picture.recordedMs - startMs > lastTime) {
            frame.timeMs = picture.recordedMs - startMs;
        } else {
            // Frame times rise strictly: a second picture recorded at 5040, after frame time 42,
            // gets 43, while one at 5080 is back on its own time, 82.
            frame.timeMs = item == 0 ? 0 : lastTime + 1;
            frame.retimed = true;
            ++result.retimed;
        }
        lastTime = frame.timeMs;
        VideoPicture out;
        out.pixels = picture.pixels.data();
        out.width = picture.width;
        out.height = picture.height;
        out.rowBytes = picture.rowBytes;
        out.timeMs = frame.timeMs;
        out.burnInText = subtitleOf(picture, job.cameraWord);
        out.subtitle = platform::ansiToUtf8(out.burnInText);
        if (!writer.write(out)) {
            error = "cannot write " + job.output + ": " + writer.error();
            return false;
        }
        // Added after the write has succeeded, so the list holds frames the writer accepted.
        result.frames.push_back(std::move(frame));
        report(ExportStage::Encoding, item + 1, encode.items);
        // Polled after the last frame too, so a cancel then still discards the video.
        return !cancelled();
    };
    if (!runOrdered(encode)) {
        // Covers both a failure and a cancel; an empty error tells that it was a cancel.
        writer.abandon();
        if (!error.empty()) {
            return failed(error);
        }
        result.status = RangeExportResult::Status::Cancelled;
        return result;
    }
    if (!writer.finish()) {
        return failed("cannot write " + job.output + ": " + writer.error());
    }
    if (!writeVideoRecord(job, result, error)) {
        // A video without its record is not handed over.
        std::error_code ignored;
        // A failed removal is ignored so that the record's error is the one reported.
        std::filesystem::remove(job.output, ignored);
        return failed(error);
    }
    result.status = RangeExportResult::Status::Written;
    return result;
}

} // namespace video
