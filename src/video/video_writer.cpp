/*
 * Encodes pictures with FFmpeg into an H.264 MP4 or a lossless FFV1 Matroska file, with a subtitle
 * track that has one line per picture. open() sets up the muxer, both encoders and, for H.264, the
 * colour conversion; write() takes the pictures in time order; finish() completes the file and
 * commits it. Each picture is held back until the next one arrives, because only then is its
 * duration known. All times are in milliseconds. A failure in open(), write() or flushPending()
 * drops the whole video, and later calls repeat the first reason.
 */
#include "video/video_writer.h"

#include "video/burn_in.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <optional>

namespace video {

namespace {

// The unit of every time handed in. Encoders and streams are set to it, so a picture's time serves
// directly as its timestamp.
constexpr AVRational kMilliseconds{1, 1000};
// How long a picture is shown when it is the only one and no gap to a neighbour exists.
constexpr int64_t kLonePictureMs = 1000;

std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Only the path's letters are folded, and only A to Z, so the suffix has to be passed in lower
// case: ".MP4" at the end of a path matches ".mp4".
bool endsWith(const std::string& path, const char* suffix) {
    const size_t length = std::strlen(suffix);
    if (path.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        const char c = path[path.size() - length + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) {
            return false;
        }
    }
    return true;
}

// The style every subtitle line refers to; both subtitle encoders read it.
constexpr const char* kAssHeader = "[Script Info]\r\n"
                                   "ScriptType: v4.00+\r\n"
                                   "PlayResX: 384\r\n"
                                   "PlayResY: 288\r\n"
                                   "\r\n"
                                   "[V4+ Styles]\r\n"
                                   "Format: Name, Fontname, Fontsize, PrimaryColour, "
                                   "SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
                                   "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                                   "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                                   "MarginV, Encoding\r\n"
                                   "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,"
                                   "100,100,0,0,1,1,0,2,10,10,10,0\r\n"
                                   "\r\n"
                                   "[Events]\r\n"
                                   "Format: Layer, Start, End, Style, Name, MarginL, MarginR, "
                                   "MarginV, Effect, Text\r\n";

// A subtitle line as an ASS event body. Only "\n", "\N" and "{\" mean something to the
// encoders; a backslash in a camera name is shown as a full-width one instead. Line breaks
// become blanks: every picture has one line.
std::string assEvent(const std::string& text) {
    // The eight fields before the text: read order, layer, style, name, three margins and effect.
    // The text is the ninth and last, so commas in it need no escaping.
    std::string body = "0,0,Default,,0,0,0,,";
    for (const char c : text) {
        if (c == '\\') {
            body += "\xEF\xBC\xBC";
        } else {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there,
            // count as less than 0x20 and be replaced by a blank.
            body += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return body;
}

// FFmpeg's free functions take the address of the pointer in order to clear it. Here that is the
// local copy, and unique_ptr clears its own.
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;

// The video encoder set up for the settings; none with the reason in code.
Codec openVideoEncoder(const AVCodec& encoder, const VideoSettings& settings, int width, int height,
                       bool globalHeader, int slices, int& code) {
    // Each call starts with a new context, so a retry with another slice count inherits nothing
    // from the refused attempt.
    Codec codec(avcodec_alloc_context3(&encoder));
    if (!codec) {
        code = AVERROR(ENOMEM);
        return codec;
    }
    AVCodecContext& v = *codec;
    v.width = width;
    v.height = height;
    v.time_base = kMilliseconds;
    // Only a nominal rate for the encoder, since the real times come from each frame's timestamp.
    // A rate of 0 becomes 1, and more than 1000 pictures a second could not be told apart in
    // milliseconds.
    v.framerate = {std::clamp(settings.framesPerSecond, 1, 1000), 1};
    v.sample_aspect_ratio = {1, 1};
    v.thread_count = settings.encoderThreads;
    if (settings.format == VideoFormat::H264Mp4) {
        v.pix_fmt = AV_PIX_FMT_YUV420P;
        // These tags tell a player how to turn the picture back into RGB: BT.601 colours in
        // limited range. They have to agree with the conversion that open() sets up, or the
        // colours shift on playback.
        v.colorspace = AVCOL_SPC_SMPTE170M;
        v.color_primaries = AVCOL_PRI_SMPTE170M;
        v.color_trc = AVCOL_TRC_SMPTE170M;
        v.color_range = AVCOL_RANGE_MPEG;
        av_opt_set_int(v.priv_data, "crf", std::clamp(settings.crf, 0, 51), 0);
    } else {
        // Keeps blue, green and red as they are, four bytes per pixel, so no colour conversion
        // costs any precision.
        v.pix_fmt = AV_PIX_FMT_BGR0;
        // Version 3 cuts each frame into slices that the encoder's threads code at once, each
        // with its own checksum, so damage to the file stays local and is detected.
        av_opt_set_int(v.priv_data, "slicecrc", 1, 0);
        v.level = 3;
        v.slices = slices;
        v.thread_type = FF_THREAD_SLICE;
        // Every frame is coded by itself and can be decoded without its neighbours.
        v.gop_size = 1;
    }
    // Some containers keep the codec's parameters once in the file header and not in the stream.
    // The encoder must know this before it is opened.
    if (globalHeader) {
        v.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // A null codec tells the caller that opening failed, and code then holds the reason.
    if ((code = avcodec_open2(&v, &encoder, nullptr)) < 0) {
        codec.reset();
    }
    return codec;
}

} // namespace

// The extension alone decides. For any other path the format is left as it was.
bool videoFormatForPath(const std::string& path, VideoFormat& format) {
    if (endsWith(path, ".mkv")) {
        format = VideoFormat::LosslessMatroska;
        return true;
    }
    if (endsWith(path, ".mp4")) {
        format = VideoFormat::H264Mp4;
        return true;
    }
    return false;
}

// Everything that exists only while a video is open. The destructor closes the file before it
// frees the muxer context that holds the handle. Both stream pointers belong to that context and
// are not freed separately.
struct VideoWriter::Streams {
    ~Streams() {
        sws_freeContext(scaler);
        if (output != nullptr) {
            if (output->pb != nullptr) {
                avio_closep(&output->pb);
            }
            avformat_free_context(output);
        }
    }

    VideoSettings settings;
    AVFormatContext* output = nullptr;
    Codec videoCodec;
    Codec subtitleCodec;
    AVStream* videoStream = nullptr;
    AVStream* subtitleStream = nullptr;
    SwsContext* scaler = nullptr;
    // One packet serves both video and subtitles, so its contents must be handed to the muxer
    // before it is filled again.
    Packet packet{av_packet_alloc()};
    // The composed picture in bgr (H.264) before its conversion, top row first.
    std::vector<uint8_t> composed;
    std::optional<BurnIn> burnIn;
    // The picture waiting for the next one, which fixes its duration.
    Frame pending;
    std::string pendingSubtitle;
    // Means something only once anyPicture is set, since 0 is also a valid time.
    int64_t pendingTime = 0;
    // The last picture has no successor and borrows the gap before it. The starting value is used
    // when there is just one picture.
    int64_t lastGap = kLonePictureMs;
    bool anyPicture = false;
    // Durations by presentation time, for the packets the encoder gives back.
    std::map<int64_t, int64_t> durations;

    bool h264() const { return settings.format == VideoFormat::H264Mp4; }
};

VideoWriter::VideoWriter() = default;

VideoWriter::~VideoWriter() {
    abandon();
}

// Copies the reason before abandon() touches the file it may come from. Returning false lets
// callers end with "return fail(...)". The streams are gone afterwards, so references to them must
// not be used any more.
bool VideoWriter::fail(const std::string& reason) {
    error_ = reason;
    abandon();
    return false;
}

// The streams go first, since they hold the temporary file open.
void VideoWriter::abandon() {
    streams_.reset();
    file_.abandon();
}

// The name is known only while the video is open: it is empty before open() and again after
// finish() or a failure.
std::string VideoWriter::encoderName() const {
    return streams_ && streams_->videoCodec ? streams_->videoCodec->codec->name : "";
}

bool VideoWriter::open(const std::string& path, const VideoSettings& settings) {
    // A writer can be used again; a video still in progress is dropped first.
    abandon();
    error_.clear();
    if (settings.width <= 0 || settings.height <= 0 || settings.width > 16384 ||
        settings.height > 16384) {
        return fail("no picture size for the video");
    }
    if (file_.open(path) == nullptr) {
        return fail(file_.error());
    }
    // FFmpeg opens the output by path and not through the handle just opened, so a target without
    // a temporary file cannot be served.
    if (file_.temporaryPath().empty()) {
        return fail("a video can only be written to a regular file");
    }
    // FFmpeg's own chatter would drown the command line's one line; its errors still show.
    if (av_log_get_level() == AV_LOG_INFO) {
        // Only FFmpeg's default level is lowered; a different level set elsewhere in the program
        // stays.
        av_log_set_level(AV_LOG_ERROR);
    }
    streams_ = std::make_unique<Streams>();
    Streams& s = *streams_;
    s.settings = settings;
    const bool h264 = s.h264();
    // H.264 in 4:2:0 needs even sizes: an odd width or height gets one black column or row.
    const int width = h264 ? (settings.width + 1) & ~1 : settings.width;
    // A height of 287 becomes 288, while 288 stays: 288 + 1 = 289, and clearing the lowest bit
    // gives 288 again.
    const int height = h264 ? (settings.height + 1) & ~1 : settings.height;
    // The size as encoded, padding included. The settings keep the unpadded size, against which
    // write() checks the pictures.
    width_ = width;
    height_ = height;

    // The prefix stops FFmpeg from taking the part of a path before a colon for a protocol name.
    const std::string url = "file:" + file_.temporaryPath();
    int code =
        avformat_alloc_output_context2(&s.output, nullptr, h264 ? "mp4" : "matroska", url.c_str());
    if (code < 0 || s.output == nullptr) {
        return fail("no muxer: " + ffmpegError(code));
    }

    // H.264 is requested by encoder name because the crf option set in openVideoEncoder() belongs
    // to libx264, and a search by codec could return another encoder.
    const AVCodec* encoder =
        h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_FFV1);
    if (encoder == nullptr) {
        return fail(h264 ? "FFmpeg has no libx264 encoder" : "FFmpeg has no FFV1 encoder");
    }
    const bool globalHeader = (s.output->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    // FFV1 needs some rows and columns per slice: a small picture starts with fewer slices,
    // and one the encoder still refuses tries fewer again.
    std::vector<int> sliceCounts{0};
    // The shorter side decides: 352 x 288 tries 16, 4 and then 1 slices, 40 x 30 starts at 4, and
    // anything below 16 uses 1. H.264 keeps the single entry 0, which gives it one attempt and is
    // not used.
    if (!h264) {
        const int side = std::min(width, height);
        sliceCounts = side >= 64   ? std::vector<int>{16, 4, 1}
                      : side >= 16 ? std::vector<int>{4, 1}
                                   : std::vector<int>{1};
    }
    // Stops at the first count the encoder accepts. If none is, code holds the error of the last
    // attempt for the message below.
    for (const int slices : sliceCounts) {
        s.videoCodec =
            openVideoEncoder(*encoder, settings, width, height, globalHeader, slices, code);
        if (s.videoCodec) {
            break;
        }
    }
    if (!s.videoCodec) {
        return fail(std::string("cannot open the ") + encoder->name +
                    " encoder: " + ffmpegError(code));
    }
    AVCodecContext& v = *s.videoCodec;
    // The stream copies its parameters from the opened encoder, because opening is what fills in
    // the codec's header data.
    s.videoStream = avformat_new_stream(s.output, nullptr);
    if (s.videoStream == nullptr ||
        avcodec_parameters_from_context(s.videoStream->codecpar, &v) < 0) {
        return fail("cannot add the video stream");
    }
    // Only a request: the muxer may choose another time base when it writes the header, which is
    // why packets are rescaled before they are written.
    s.videoStream->time_base = kMilliseconds;

    // Matroska takes SubRip and MP4 its own timed text. Both encoders are fed the same ASS events.
    const AVCodec* subtitleEncoder =
        avcodec_find_encoder(h264 ? AV_CODEC_ID_MOV_TEXT : AV_CODEC_ID_SUBRIP);
    if (subtitleEncoder == nullptr) {
        return fail("FFmpeg has no subtitle encoder for this format");
    }
    s.subtitleCodec.reset(avcodec_alloc_context3(subtitleEncoder));
    AVCodecContext& t = *s.subtitleCodec;
    t.time_base = kMilliseconds;
    t.width = width;
    t.height = height;
    const size_t headerLength = std::strlen(kAssHeader);
    // The codec context owns this buffer and releases it with FFmpeg's allocator, so it must come
    // from av_malloc's family. It has to be in place before avcodec_open2(), where the encoder
    // reads the styles.
    t.subtitle_header = static_cast<uint8_t*>(av_mallocz(headerLength + 1));
    if (t.subtitle_header == nullptr) {
        return fail("out of memory");
    }
    std::memcpy(t.subtitle_header, kAssHeader, headerLength);
    t.subtitle_header_size = static_cast<int>(headerLength);
    if ((s.output->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        t.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((code = avcodec_open2(&t, subtitleEncoder, nullptr)) < 0) {
        return fail("cannot open the subtitle encoder: " + ffmpegError(code));
    }
    s.subtitleStream = avformat_new_stream(s.output, nullptr);
    if (s.subtitleStream == nullptr ||
        avcodec_parameters_from_context(s.subtitleStream->codecpar, &t) < 0) {
        return fail("cannot add the subtitle stream");
    }
    s.subtitleStream->time_base = kMilliseconds;
    // Marks the track as the default one, which players may show without being asked.
    s.subtitleStream->disposition = AV_DISPOSITION_DEFAULT;

    // The tags must be set before the header is written.
    for (const auto& [key, value] : settings.metadata) {
        av_dict_set(&s.output->metadata, key.c_str(), value.c_str(), 0);
    }
    if (h264) {
        // Source and target have the same size, so this converts colours and does not resize.
        s.scaler =
            sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (s.scaler == nullptr) {
            return fail("cannot set up the colour conversion");
        }
        const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
        // Full-range RGB goes in (1) and limited-range YUV comes out (0), both by BT.601, matching
        // the tags in openVideoEncoder(). Brightness stays at 0; contrast and saturation are 1.0
        // in 16.16 fixed point, that is 1 << 16.
        sws_setColorspaceDetails(s.scaler, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
        // Rows are packed without padding: 704 x 576 needs 704 x 3 x 576 = 1,216,512 bytes.
        s.composed.resize(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
        if (settings.burnIn) {
            s.burnIn.emplace();
        }
    }
    if (!s.packet) {
        return fail("out of memory");
    }
    if ((code = avio_open(&s.output->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0) {
        return fail("cannot write " + path + ": " + ffmpegError(code));
    }
    AVDictionary* options = nullptr;
    if (h264) {
        // Moves the index to the front once the file is complete, so that playback can begin
        // before all of it is loaded. The timescale of 1000 lets MP4 store the milliseconds
        // exactly.
        av_dict_set(&options, "movflags", "+faststart", 0);
        av_dict_set(&options, "video_track_timescale", "1000", 0);
    }
    code = avformat_write_header(s.output, &options);
    // The muxer removes the options it used. What is left is freed whether or not the header was
    // written.
    av_dict_free(&options);
    if (code < 0) {
        return fail("cannot write the file header: " + ffmpegError(code));
    }
    return true;
}

namespace {

// Copies a bottom-up bgr picture into top-down rows, centred; the rest stays as it is (black).
void centre(const VideoPicture& picture, uint8_t* rows, size_t stride, int width, int height,
            int bytesPerPixel) {
    // The division rounds down, so a spare column or row ends up right or below: 719 in 720 gives
    // left = 0. The picture must not be larger than the target, which write() ensures.
    const int left = (width - picture.width) / 2;
    const int top = (height - picture.height) / 2;
    for (int y = 0; y < picture.height; ++y) {
        // The first output row comes from the last stored one: with 288 rows, y = 0 reads row 287.
        // Only width x 3 bytes are read from a row, because the last row may end there without
        // padding, as in the pixels that TrackPictureReader::read() returns.
        const uint8_t* from =
            picture.pixels + static_cast<size_t>(picture.height - 1 - y) * picture.rowBytes;
        uint8_t* to = rows + static_cast<size_t>(top + y) * stride +
                      static_cast<size_t>(left) * bytesPerPixel;
        if (bytesPerPixel == 3) {
            std::memcpy(to, from, static_cast<size_t>(picture.width) * 3);
            continue;
        }
        // The lossless format has a fourth, unused byte per pixel, so the pixels are widened one
        // at a time.
        for (int x = 0; x < picture.width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0;
        }
    }
}

} // namespace

// Writes the packets the encoder has ready, with the durations their pictures were given.
// Returns what ended the loop: EAGAIN when the encoder wants more, EOF after the last one, or
// an error.
int VideoWriter::writeEncoded() {
    Streams& s = *streams_;
    AVCodecContext& v = *s.videoCodec;
    AVPacket& packet = *s.packet;
    int code = 0;
    while ((code = avcodec_receive_packet(&v, &packet)) == 0) {
        // The encoder may return packets later and in another order than the pictures went in, so
        // the duration is looked up by timestamp. Found entries are erased, and the map holds only
        // pictures still inside the encoder.
        const auto found = s.durations.find(packet.pts);
        if (found != s.durations.end()) {
            packet.duration = found->second;
            s.durations.erase(found);
        }
        packet.stream_index = s.videoStream->index;
        // Converts the duration along with the timestamps, so it has to be set before this.
        av_packet_rescale_ts(&packet, v.time_base, s.videoStream->time_base);
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if ((code = av_interleaved_write_frame(s.output, &packet)) < 0) {
            return code;
        }
    }
    return code;
}

bool VideoWriter::write(const VideoPicture& picture) {
    // After a failure the streams are gone, and the first reason is reported again.
    if (!streams_) {
        return fail(error_.empty() ? "the video is not open" : error_);
    }
    Streams& s = *streams_;
    AVCodecContext& v = *s.videoCodec;
    // The size is checked against the settings and not the padded size. A row may be longer than
    // its pixels but not shorter: 352 pixels need at least 1056 bytes.
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 ||
        picture.width > s.settings.width || picture.height > s.settings.height ||
        picture.rowBytes < static_cast<size_t>(picture.width) * 3) {
        return fail("a picture does not fit the video");
    }
    // Equal times would give a duration of 0 and share one entry in the durations map.
    if (s.anyPicture && picture.timeMs <= s.pendingTime) {
        return fail("picture times must increase");
    }
    // This picture's time ends the one before. For times 0, 40 and 120 the first lasts 40 ms and
    // the second 80 ms; finish() gives the third 80 ms again, so the video ends at 200 ms.
    if (s.anyPicture) {
        s.lastGap = picture.timeMs - s.pendingTime;
        if (!flushPending(s.lastGap)) {
            return false;
        }
    }
    // A new frame for each picture, since the encoder may still hold a reference to the earlier
    // one.
    Frame frame(av_frame_alloc());
    if (!frame) {
        return fail("out of memory");
    }
    frame->format = v.pix_fmt;
    frame->width = v.width;
    frame->height = v.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return fail("out of memory");
    }
    if (s.h264()) {
        // centre() writes only the picture's own area. Without clearing, a smaller picture would
        // be framed by remains of the one before.
        std::fill(s.composed.begin(), s.composed.end(), 0);
        const size_t stride = static_cast<size_t>(v.width) * 3;
        centre(picture, s.composed.data(), stride, v.width, v.height, 3);
        // Drawn after centring and before the conversion, so the text is placed by the whole video
        // frame and not by the picture.
        if (s.burnIn) {
            s.burnIn->draw(s.composed.data(), v.width, v.height, picture.burnInText);
        }
        const uint8_t* source[1] = {s.composed.data()};
        const int sourceStride[1] = {static_cast<int>(stride)};
        sws_scale(s.scaler, source, sourceStride, 0, v.height, frame->data, frame->linesize);
    } else {
        // A new frame's memory is not cleared by FFmpeg. linesize can exceed the visible width, so
        // rows are addressed by it and not by width x 4.
        for (int y = 0; y < v.height; ++y) {
            std::memset(frame->data[0] + static_cast<size_t>(y) * frame->linesize[0], 0,
                        static_cast<size_t>(v.width) * 4);
        }
        centre(picture, frame->data[0], static_cast<size_t>(frame->linesize[0]), v.width, v.height,
               4);
    }
    frame->pts = picture.timeMs;
    // From here on the frame holds its own copy of the pixels, so the caller's buffer is not
    // needed after write() returns.
    s.pending = std::move(frame);
    s.pendingSubtitle = picture.subtitle;
    s.pendingTime = picture.timeMs;
    s.anyPicture = true;
    return true;
}

bool VideoWriter::flushPending(int64_t durationMs) {
    Streams& s = *streams_;
    AVCodecContext& v = *s.videoCodec;
    // Recorded before the frame is sent, because the encoder may return its packet straight away
    // and writeEncoded() looks the duration up.
    s.durations[s.pendingTime] = durationMs;

    AVSubtitle subtitle{};
    AVSubtitleRect rect{};
    AVSubtitleRect* rects[1] = {&rect};
    const std::string event = assEvent(s.pendingSubtitle);
    rect.type = SUBTITLE_ASS;
    // The field is not const, though the encoder only reads it. The event string has to outlive
    // the encoding call below.
    rect.ass = const_cast<char*>(event.c_str());
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    // FFmpeg expects this time in microseconds: 40 ms becomes 40000. The display time on the next
    // line stays in milliseconds and is capped at what 32 bits hold.
    subtitle.pts = av_rescale_q(s.pendingTime, kMilliseconds, AVRational{1, AV_TIME_BASE});
    subtitle.end_display_time = static_cast<uint32_t>(std::min<int64_t>(durationMs, UINT32_MAX));
    uint8_t buffer[4096];
    const int size =
        avcodec_encode_subtitle(s.subtitleCodec.get(), buffer, sizeof buffer, &subtitle);
    if (size < 0) {
        return fail("cannot encode a subtitle: " + ffmpegError(size));
    }

    int code = avcodec_send_frame(&v, s.pending.get());
    // The encoder keeps its own reference to the frame, so ours can go whether or not sending
    // worked.
    s.pending.reset();
    if (code < 0) {
        return fail("cannot encode a picture: " + ffmpegError(code));
    }
    // EAGAIN is the good result here: all ready packets are written and the encoder will accept
    // another frame. Any other code ends the video.
    if ((code = writeEncoded()) != AVERROR(EAGAIN)) {
        return fail("cannot encode a picture: " + ffmpegError(code));
    }

    // The shared packet is free again only after writeEncoded(), so the subtitle encoded above
    // waits in the local buffer until now.
    AVPacket& packet = *s.packet;
    if (av_new_packet(&packet, size) < 0) {
        return fail("out of memory");
    }
    std::memcpy(packet.data, buffer, static_cast<size_t>(size));
    // Subtitles are not reordered, so decoding and presentation time are the same.
    packet.pts = s.pendingTime;
    packet.dts = s.pendingTime;
    packet.duration = durationMs;
    packet.stream_index = s.subtitleStream->index;
    av_packet_rescale_ts(&packet, kMilliseconds, s.subtitleStream->time_base);
    if ((code = av_interleaved_write_frame(s.output, &packet)) < 0) {
        return fail("cannot write a subtitle: " + ffmpegError(code));
    }
    return true;
}

bool VideoWriter::finish() {
    if (!streams_) {
        return fail(error_.empty() ? "the video is not open" : error_);
    }
    Streams& s = *streams_;
    if (!s.anyPicture) {
        return fail("no picture to write");
    }
    // No later picture will fix the last duration, so the previous gap is used again, or the 1000
    // ms default for a single picture.
    if (!flushPending(s.lastGap)) {
        return false;
    }
    AVCodecContext& v = *s.videoCodec;
    // A null frame tells the encoder that no more pictures follow. It then gives back everything
    // it delayed, and only the end of the stream counts as success.
    int code = avcodec_send_frame(&v, nullptr);
    if (code < 0 || (code = writeEncoded()) != AVERROR_EOF) {
        return fail("cannot encode a picture: " + ffmpegError(code));
    }
    // Writes out packets the muxer still holds for interleaving, then the index. The output has to
    // be open for this.
    if ((code = av_write_trailer(s.output)) < 0) {
        return fail("cannot finish the file: " + ffmpegError(code));
    }
    // Closed here and not left to the destructor, because buffered data may fail to be written
    // only now. It also clears the pointer, so ~Streams() does not close it again.
    if ((code = avio_closep(&s.output->pb)) < 0) {
        return fail("cannot write the file: " + ffmpegError(code));
    }
    // FFmpeg must be done with the temporary file before commit() puts it in place. From here on s
    // and v no longer refer to anything.
    streams_.reset();
    if (!file_.commit()) {
        error_ = file_.error();
        return false;
    }
    return true;
}

} // namespace video
