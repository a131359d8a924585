#include "track/picture_handoff.h"

#include <cstring>

PictureHandoff::PictureHandoff() {
    decoded_.width = 696;
    decoded_.height = 576;
}

bool PictureHandoff::initialize() {
    if (!fieldCodec_.init() || !jpeg_.init()) {
        return false;
    }
    pipeline_.registerDecoder(static_cast<int>(PictureKind::TypedBinary), &fieldCodec_);
    pipeline_.registerDecoder(static_cast<int>(PictureKind::EarlyOrInfo), &jpeg_);
    pipeline_.startPipeline();
    fieldCodec_.setOutputSize(0, 720, 576);
    decoded_.pixels = fieldCodec_.pixels();
    decoded_.width = fieldCodec_.width();
    decoded_.height = fieldCodec_.height();
    decoded_.rowLength = fieldCodec_.rowLength();
    decoded_.formatFlags = fieldCodec_.formatFlags();
    shown_ = decoded_;
    return true;
}

bool PictureHandoff::decode(PictureRecord& first, const PictureRecord& second, bool pair,
                            int scaleStep) {
    // Record lengths come from the cut data lengths, never from the raw length words.
    size_t length = first.recordLength();
    if (pair) {
        std::memcpy(first.bytes.get() + length, second.bytes.get(), second.recordLength());
        length += second.recordLength();
    }
    // Until a picture is delivered nothing is shown: never the previous picture under the
    // header of this one, nor what image processing holds of it.
    decoded_ = RgbImage{};
    shown_ = decoded_;
    damage_ = PictureDamage::None;
    processor_.clear();
    if (!pipeline_.submitPicture(1, first.bytes.get(), length)) {
        return true; // no room for the copy: the picture is skipped
    }
    pipeline_.setRequestedOutput(64, 48, 192, scaleStep);
    while (pipeline_.hasPendingPicture()) {
        RgbImage image;
        if (!pipeline_.decodeNext(image)) {
            return false;
        }
        decoded_ = image;
        shown_ = image;
        damage_ = pipeline_.damage();
    }
    return true;
}

bool PictureHandoff::startProcessing() {
    return decoded_.pixels != nullptr && processor_.start(decoded_.pixels, decoded_.width,
                                                          decoded_.rowLength, decoded_.height, 4);
}

void PictureHandoff::showProcessed() {
    RgbImage output = processor_.output();
    if (output.pixels != nullptr) {
        output.formatFlags |= decoded_.formatFlags & RgbImage::FieldPicture;
        shown_ = output;
    }
}
