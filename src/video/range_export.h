// A range of one track as a video file: the positions are read as `vidoria-cli export` reads
// them, on several threads ahead of the encoder, and handed to the video writer in order, each
// timed by its recording time. Pictures that are not shown are left out and counted. Beside
// the video goes its record, OUT.json. Shared by the command line and the viewer.
#pragma once

#include "video/track_pictures.h"
#include "video/video_writer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace video {

struct PositionSpan {
    int64_t first = 0;
    int64_t last = -1; // inclusive
};

enum class ExportStage { Hashing, Reading, Encoding };

struct RangeExport {
    TrackView view;
    // The positions to walk, ascending and disjoint (those whose slots lie inside the file).
    std::vector<PositionSpan> spans;
    // Asked-for positions not walked because their slots lie beyond the end of the file; only
    // counted in the record.
    int64_t beyondFile = 0;
    std::string output;
    VideoFormat format = VideoFormat::LosslessMatroska;
    int crf = 18;
    bool burnIn = false;
    int decodeThreads = 0; // 0: as the processor has cores
    std::string program;   // "vidoria-cli" or "vidoria"
    std::string version;
    // The word before the camera in the subtitle line, Windows-1252 as the picture's texts.
    std::string cameraWord = "camera";
    // Called on the calling thread.
    std::function<void(ExportStage stage, int64_t done, int64_t total)> progress;
    // Polled on the calling thread; true ends the export, leaving nothing behind.
    std::function<bool()> cancelled;
};

struct ExportedFrame {
    TrackPosition position = 0;
    int64_t timeMs = 0;   // in the video
    std::string recorded; // "15.07.2005 12:00:00.250", UTF-8
    std::string camera;
    bool retimed = false; // no time of its own, or one not later than the frame before
    bool damaged = false; // a frame shown as its first field alone
};

struct LeftOutPicture {
    TrackPosition position = 0;
    std::string reason;
};

struct RangeExportResult {
    enum class Status {
        Written,
        NoPicture, // no position of the range shows a picture: nothing is written
        Cancelled,
        Failed, // the output could not be written (error says why)
    };
    Status status = Status::Failed;
    std::string error;
    int width = 0; // the largest picture
    int height = 0;
    int videoWidth = 0; // the encoded frames (H.264 pads an odd size)
    int videoHeight = 0;
    std::string encoder;
    std::string trackSha256;
    std::vector<ExportedFrame> frames;
    std::vector<LeftOutPicture> unreadable;
    int64_t otherCamera = 0;
    int64_t joinedFields = 0;
    int64_t retimed = 0;
    int64_t damaged = 0; // frames shown as their first field alone
};

RangeExportResult exportRange(const RangeExport& job);

// The earliest recorded position whose picture time is at or after the moment (milliseconds
// since 1601), found by the reader's date and time search, which relies on the pictures'
// time order; the last position when every picture is earlier. None when a header on the way
// cannot be read. The reader's camera filter is set to all cameras.
std::optional<TrackPosition> positionAtOrAfter(CLocalTrackAccessOrlo& reader, int64_t momentMs);

// The positions from the first picture at or after startMs to the last one before or at endMs
// (both milliseconds since 1601); the span is empty (last < first) when no picture lies
// between, none when a header cannot be read.
std::optional<PositionSpan> positionsBetween(CLocalTrackAccessOrlo& reader, int64_t startMs,
                                             int64_t endMs);

} // namespace video
