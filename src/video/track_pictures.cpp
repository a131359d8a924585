#include "video/track_pictures.h"

#include "base/picture_record.h"
#include "platform/code_page.h"

#include <cstring>

namespace video {

namespace {

std::string oneLine(std::string_view ansi) {
    std::string text = platform::ansiToUtf8(ansi);
    for (char& c : text) {
        c = c == '\n' || c == '\r' ? ' ' : c;
    }
    return text;
}

} // namespace

bool TrackPictureReader::open(const TrackView& view, std::string& reason) {
    KeptFailure kept;
    reader_.setReporter(&kept);
    const bool opened = reader_.initialize() && reader_.open(view.path);
    reader_.setReporter(nullptr);
    if (!opened) {
        reason = oneLine(kept.text.empty() ? reader_.messageText() : kept.text);
        return false;
    }
    reader_.setDecoderScaleStep(view.scaleStep);
    reader_.setFieldPairing(view.pairFields);
    reader_.setCameraMask(view.cameraMask);
    return true;
}

bool TrackPictureReader::readHeader(TrackPosition position, PictureHeader& header) {
    return reader_.readPicture(position, headerBuffer_.data(), nullptr) &&
           header.parse(headerBuffer_.data(), kPictureHeaderBytes) == kHeaderOk;
}

bool TrackPictureReader::showsJoinedField(TrackPosition position, TrackPosition first) {
    // A second field shown with its first field, which the position before shows as the same
    // frame when it is exported too: it passes the filter and is marked as a first field, so
    // its own move joins it with this one.
    if (!reader_.fieldPairing() || !reader_.pairShown() || position <= first) {
        return false;
    }
    PictureHeader own;
    PictureHeader before;
    return readHeader(position, own) && own.fieldPicture && !own.firstField &&
           reader_.passesCameraFilter(position - 1) && readHeader(position - 1, before) &&
           before.firstField;
}

void TrackPictureReader::read(TrackPosition position, TrackPosition first, bool wantPixels,
                              TrackPicture& out) {
    out = TrackPicture{};
    out.position = position;
    reader_.clearMessageText();
    if (!reader_.passesCameraFilter(position)) {
        out.fate = PictureFate::OtherCamera;
        return;
    }
    if (!reader_.moveTo(position, true) || reader_.currentPosition() != position) {
        out.reason = oneLine(reader_.messageText());
        return;
    }
    if (reader_.pictureDamage() == PictureDamage::Rejected) {
        out.reason = "the picture's stream was rejected";
        return;
    }
    if (!reader_.hasPicture()) {
        out.reason = "no decoder for this kind of picture";
        return;
    }
    if (showsJoinedField(position, first)) {
        out.fate = PictureFate::JoinedField;
        return;
    }
    const uint8_t* pixels = wantPixels ? reader_.processedPixels() : reader_.shownPicture().pixels;
    if (pixels == nullptr) {
        out.reason = oneLine(reader_.messageText());
        return;
    }
    const RgbImage& shown = reader_.shownPicture();
    if (shown.width <= 0 || shown.height <= 0) {
        out.reason = "the picture is empty";
        return;
    }
    const PictureHeader& header = reader_.currentHeader();
    const PictureInfo& info = reader_.fillPictureInfo();
    out.fate = PictureFate::Shown;
    out.damaged = reader_.pictureDamage() == PictureDamage::SecondField;
    out.width = shown.width;
    out.height = shown.height;
    out.recordedMs = header.time;
    // SNAKE headers, and INFO headers without a time, carry the time of the reading instead.
    out.timeKnown = header.timeStored && header.timeConverted;
    out.date = info.date;
    out.time = std::string(info.time) + info.milliseconds;
    out.camera = info.camera;
    if (wantPixels) {
        // Rows of the decoded picture are 3 x rowLength bytes rounded up to a multiple of 4.
        out.rowBytes = (static_cast<size_t>(shown.rowLength) * 3 + 3) & ~size_t{3};
        const size_t used = out.rowBytes * static_cast<size_t>(shown.height - 1) +
                            static_cast<size_t>(shown.width) * 3;
        out.pixels.assign(pixels, pixels + used);
    }
}

} // namespace video
