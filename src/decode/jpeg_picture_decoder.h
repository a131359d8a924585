// The decoder of standard JPEG pictures: each one a video field, decoded from memory into an
// owned buffer. A picture is taken when its width x 3 x height is at most 884736 bytes (768 x
// 384 pixels of 3 bytes); the buffer has room for such a picture with its rows padded to a
// multiple of 4 pixels.
#pragma once

#include "decode/picture_decoder.h"

class JpegPictureDecoder final : public PictureDecoder {
public:
    static constexpr size_t kCapacity = 884736;
    // Padding adds at most 3 pixels to each of at most 65500 rows (the library's limit).
    static constexpr size_t kBufferBytes = kCapacity + size_t{3} * 3 * 65500;

    bool init() override;
    void setOutputSize(int, int, int) override {}
    bool decode(const CompressedPicture& input, PictureHeader& header) override;
    // Red-green-blue from libjpeg, one field: the pipeline swaps the bytes and flips the rows.
    uint32_t formatFlags() const override { return 5; }
};
