// Writes a video file through FFmpeg's libraries from a sequence of pictures, each with its own
// presentation time and a line of subtitle text. The writer knows nothing of tracks: whoever
// has pictures (one track, or several in step) hands them over one by one.
//
// Two formats, chosen by the caller:
// - Matroska with FFV1 (lossless): every frame holds exactly the pixels given, stored as bgr0
//   (blue, green, red and a padding byte), so no colour conversion touches them; SubRip
//   subtitles.
// - MP4 with H.264 (libx264, yuv420p, constant quality), moved to the front for playing while
//   loading; mov_text subtitles. Optionally the subtitle line is also drawn into the pictures.
//
// Pictures smaller than the video are centred on black, never scaled. Times are milliseconds
// (the time base is 1/1000 s) and must increase strictly. A subtitle lasts until the next
// picture; the last picture lasts as long as the gap before it (one second when it is the only
// one). The file is written under a temporary name beside the target and renamed into place by
// finish(); abandon(), a failure or the destructor remove it.
#pragma once

#include "platform/replacing_file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace video {

enum class VideoFormat {
    LosslessMatroska, // .mkv: FFV1
    H264Mp4,          // .mp4: H.264
};

// The format for a file name: .mkv or .mp4 in any letter case; false for any other name.
bool videoFormatForPath(const std::string& path, VideoFormat& format);

struct VideoSettings {
    VideoFormat format = VideoFormat::LosslessMatroska;
    int width = 0; // the size of the largest picture
    int height = 0;
    int crf = 18;           // H.264 only: 0 (lossless) to 51
    bool burnIn = false;    // H.264 only: draw the subtitle line into the pictures
    int encoderThreads = 0; // 0: as many as the processor has
    // Pictures per second on average, a hint for the H.264 level (the times rule playing).
    int framesPerSecond = 25;
    // Container metadata in order (title, comment, creation_time, ...), UTF-8.
    std::vector<std::pair<std::string, std::string>> metadata;
};

// One picture: 24-bit blue-green-red pixels, bottom row first, rows rowBytes apart.
struct VideoPicture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
    int64_t timeMs = 0;     // presentation time from the start of the video
    std::string subtitle;   // UTF-8, one line
    std::string burnInText; // the same line in Windows-1252 for the pixel font
};

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Sets up the encoders and writes the file's header; false with the reason in error().
    bool open(const std::string& path, const VideoSettings& settings);
    // Adds a picture; false with the reason in error() (the file is then abandoned).
    bool write(const VideoPicture& picture);
    // Ends the streams, writes the index and renames the file into place.
    bool finish();
    // Gives the file up: nothing is left behind.
    void abandon();

    const std::string& error() const { return error_; }
    // The size of the encoded pictures (H.264 pads odd sizes); 0 before open.
    int width() const { return width_; }
    int height() const { return height_; }
    // The encoder's name, for the record ("ffv1", "libx264").
    std::string encoderName() const;

private:
    struct Streams;
    bool fail(const std::string& reason);
    // Encodes and writes the picture waiting for its duration, with its subtitle.
    bool flushPending(int64_t durationMs);
    int writeEncoded();

    std::unique_ptr<Streams> streams_;
    platform::ReplacingFile file_;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace video
