// The base of every picture decoder: an owned pixel buffer of at most 768 x 576 pixels of 3
// bytes, the decoded row length and height, and the placeholder gradient shown for pictures
// without data.
#pragma once

#include "base/picture_damage.h"
#include "decode/compressed_picture.h"

#include <cstdint>
#include <memory>

class PictureHeader;

class PictureDecoder {
public:
    static constexpr int kMaxWidth = 768;
    static constexpr int kMaxHeight = 576;

    PictureDecoder() = default;
    virtual ~PictureDecoder() = default;
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes the picture in the slot; the header may be marked (a checksum mismatch). A
    // decoder delivers its picture at once and never keeps its input.
    virtual bool decode(const CompressedPicture& input, PictureHeader& header) = 0;
    // The scale step (-1 = choose by width) and the requested output size; the height is part
    // of the interface on purpose (a decoder may scale to it), although neither decoder uses it.
    virtual void setOutputSize(int scaleStep, int width, int height) = 0;
    // Allocates the pixel buffer; false when memory is short.
    virtual bool init() = 0;
    virtual uint32_t formatFlags() const { return 0; }
    virtual uint8_t* pixels() { return buffer_.get(); }
    virtual int width() const { return decodedWidth_; }
    virtual int height() const { return decodedHeight_; }
    // What the last decode found wrong with the stream. With Rejected the buffer still holds
    // what it held before (another picture, or nothing): it must not be shown for this one.
    virtual PictureDamage damage() const { return PictureDamage::None; }

    // Distance between rows of the decoded picture, in pixels (a multiple of 4).
    int rowLength() const { return rowLength_; }

protected:
    // Allocates the buffer (once) with the given number of bytes; false when memory is short.
    bool allocateBuffer(size_t bytes);
    uint8_t* buffer() { return buffer_.get(); }
    size_t bufferSize() const { return bufferSize_; }

    // Fills the whole 768 x 576 buffer with the placeholder gradient: each byte interpolated in
    // 16.16 fixed point down both side edges between the corner colours, then across each row.
    // The dark corners (0x101040 left, 0x603060 right) are at the top of the picture on screen,
    // which is the last stored row of a bottom-up picture.
    void fillPlaceholder();

    int rowLength_ = 0;
    int decodedWidth_ = 0;
    int decodedHeight_ = 0;

private:
    std::unique_ptr<uint8_t[]> buffer_;
    size_t bufferSize_ = 0;
};
