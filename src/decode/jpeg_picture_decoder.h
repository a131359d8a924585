// The decoder of standard JPEG pictures: each one a video field, decoded from memory into an
// owned buffer of 884736 bytes (768 x 384 pixels of 3 bytes).
#pragma once

#include "decode/picture_decoder.h"

class JpegPictureDecoder final : public PictureDecoder {
public:
    static constexpr size_t kCapacity = 884736;

    bool init() override;
    void setOutputSize(int, int, int) override {}
    bool decode(const CompressedPicture& input, PictureHeader& header) override;
    // Red-green-blue from libjpeg, one field: the pipeline swaps the bytes and flips the rows.
    uint32_t formatFlags() const override { return 5; }
};
