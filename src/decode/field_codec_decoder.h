// The picture decoder for field codec pictures (binary header of kind 119 or 375): one or two
// field records, decoded by the active core into its 768 x 576 buffer, exposed through the
// crop window of the picture's standard and scale step.
#pragma once

#include "decode/field_codec.h"
#include "decode/picture_decoder.h"

#include <cstdint>

class FieldCodecDecoder : public PictureDecoder {
public:
    // Decoded width per scale step; also the thresholds of the automatic choice.
    static constexpr int kStepWidths[4] = {720, 360, 180, 90};

    bool decode(const CompressedPicture& input, PictureHeader& header) override;
    // A step of 0..3 is used as given; otherwise the step whose width the requested width
    // reaches first, minus one (at least 0), or 3 when the width is below all of them.
    void setOutputSize(int scaleStep, int width, int height) override;
    bool init() override;
    uint32_t formatFlags() const override;
    uint8_t* pixels() override;
    int width() const override;
    int height() const override;
    // Rejected when the first field failed (the buffer keeps the previous picture), SecondField
    // when only the second did (the first field is in the buffer, line-doubled).
    PictureDamage damage() const override { return damage_; }

    int scaleStep() const { return step_; }
    // Error record and code of the last core run (for the command line and the tests).
    const fieldcodec::ErrorRecord& lastError() const { return lastError_; }
    int lastErrorCode() const { return lastErrorCode_; }

    struct CropWindow {
        int left, top, right, bottom;
    };
    static CropWindow cropWindow(bool standard525, int step);

private:
    fieldcodec::FieldCodec codec_;
    int step_ = 0;
    // Step and standard of the picture in the buffer: a rejected stream keeps the previous
    // picture, and its window must keep describing it.
    int shownStep_ = 0;
    bool shown525_ = false;
    fieldcodec::ErrorRecord lastError_;
    int lastErrorCode_ = fieldcodec::kSuccess;
    PictureDamage damage_ = PictureDamage::None;
};
