// One position of a track read as `vidoria-cli export` reads it: moved to as the viewer moves
// (camera filter, field pairing, scale step), decoded without the overlay, and judged for a
// video: shown, excluded by the camera filter, unreadable, or the second field of a frame that
// the position before it already shows. Each reader has its own track reader and decoders, so
// several can work on one track at once.
#pragma once

#include "track/local_track_access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace video {

// How a track is read: the viewer's settings that change what a position shows.
struct TrackView {
    std::string path;
    int scaleStep = 0;
    bool pairFields = false;
    uint32_t cameraMask = CLocalTrackAccessOrlo::kAllCameras;
};

enum class PictureFate {
    Shown,
    OtherCamera, // excluded by the camera filter
    Unreadable,  // cannot be read or decoded, or no decoder for its kind
    JoinedField, // the second field of the frame shown at the position before
};

struct TrackPicture {
    TrackPosition position = 0;
    PictureFate fate = PictureFate::Unreadable;
    std::string reason; // why it is unreadable, UTF-8
    int width = 0;
    int height = 0;
    // The recording time (milliseconds since 1601-01-01 UTC); timeKnown is false when the
    // header's date cannot be converted.
    int64_t recordedMs = 0;
    bool timeKnown = false;
    // A frame shown as its first field alone: its second field was rejected.
    bool damaged = false;
    // The picture's date, time with milliseconds and camera as the panel shows them
    // (Windows-1252): "15.07.2005", "12:00:00.250", "01: Entrance".
    std::string date;
    std::string time;
    std::string camera;
    // With pixels wanted: bottom-up blue-green-red rows, rowBytes apart.
    std::vector<uint8_t> pixels;
    size_t rowBytes = 0;
};

class TrackPictureReader {
public:
    // Opens the track with the view; false with the reason (UTF-8).
    bool open(const TrackView& view, std::string& reason);
    // Reads the position; first is the first position of the export, before which no frame
    // can hold this position's field.
    void read(TrackPosition position, TrackPosition first, bool wantPixels, TrackPicture& out);
    CLocalTrackAccessOrlo& reader() { return reader_; }

private:
    // The header of a position (read alone); false when it cannot be read or parsed.
    bool readHeader(TrackPosition position, PictureHeader& header);
    bool showsJoinedField(TrackPosition position, TrackPosition first);

    CLocalTrackAccessOrlo reader_;
    std::vector<uint8_t> headerBuffer_ = std::vector<uint8_t>(1024);
};

} // namespace video
