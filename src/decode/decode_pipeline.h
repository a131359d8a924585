// The decode pipeline: one input slot, six decoder slots chosen by the picture's kind, and the
// normalisation of every decoded picture into blue-green-red rows, bottom row first.
#pragma once

#include "base/rgb_image.h"
#include "decode/compressed_picture.h"
#include "decode/picture_decoder.h"
#include "header/picture_header.h"

#include <array>
#include <cstddef>
#include <cstdint>

class DecodePipeline {
public:
    static constexpr int kSlots = 6;

    // Stores the decoder (not owned) for 0 <= slot < 6; other slots are ignored.
    void registerDecoder(int slot, PictureDecoder* decoder);
    // Empties the input slot.
    void startPipeline();
    // Copies the picture into the input slot; false (slot left empty) when memory is short. The
    // kind of source (1 = read from a track) is kept in the interface for the reader; decoding
    // does not depend on it.
    bool submitPicture(int kind, const uint8_t* bytes, size_t length);
    bool hasPendingPicture() const { return input_.valid; }
    // Decodes the pending picture. The descriptor is written only when a decoder delivered an
    // image; pictures without a decoder (unreadable header, SNAKE, MPEG-2) are dropped with
    // result true, and so is a picture whose decoder rejected its stream (damage() tells it),
    // so that the decoder's buffer, still holding the previous picture, is never handed out
    // for it. False when the decoder failed. The input slot is emptied in every case.
    bool decodeNext(RgbImage& out);
    // The damage the decoder found in the picture decoded last (None without a decoder).
    PictureDamage damage() const { return damage_; }
    void setOverlay(bool on) { overlay_ = on; }
    bool overlay() const { return overlay_; }

    // The requested output size and scale step (-1 = choose by width) for the next picture. The
    // reader also gives the row length in bytes of that size, which decoding does not use.
    void setRequestedOutput(int width, int height, int rowBytes, int scaleStep);

    // The header of the picture decoded last.
    const PictureHeader& header() const { return header_; }

private:
    static void normalise(RgbImage& image);

    CompressedPicture input_;
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    int requestedStep_ = -1;
    PictureHeader header_;
    bool overlay_ = false;
    PictureDamage damage_ = PictureDamage::None;
    std::array<PictureDecoder*, kSlots> decoders_{};
};
