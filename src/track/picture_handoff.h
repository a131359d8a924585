// The hand-off from the track reader to decoding: the two decoders, the decode pipeline and
// image processing, which the reader owns, and the shown and the decoded picture they give.
#pragma once

#include "base/rgb_image.h"
#include "decode/decode_pipeline.h"
#include "decode/field_codec_decoder.h"
#include "decode/jpeg_picture_decoder.h"
#include "imaging/image_processor.h"
#include "track/track_file.h"

class PictureHandoff {
public:
    PictureHandoff();

    // Sets up both decoders and the pipeline and takes the field codec decoder's buffer as the
    // picture shown before the first one; false when memory is short.
    bool initialize();

    // Hands the record in buffer 1 (followed, for a pair, by the one in buffer 2) to the
    // pipeline at the scale step and takes what it decodes. False when decoding failed; true
    // with no picture when the pipeline has no decoder for it, when its stream was rejected
    // (see damage) or when there was no room to copy it. The picture decoded before is never
    // kept in place of the new one.
    bool decode(PictureRecord& first, const PictureRecord& second, bool pair, int scaleStep);

    const RgbImage& shown() const { return shown_; }
    const RgbImage& decoded() const { return decoded_; }
    // The damage decoding found in the picture handed over last.
    PictureDamage damage() const { return damage_; }

    // Processing: start on the decoded picture, show what it renders, show the decoded
    // picture again.
    bool startProcessing();
    void showProcessed();
    void showDecoded() { shown_ = decoded_; }

    bool overlay() const { return pipeline_.overlay(); }
    void setOverlay(bool on) { pipeline_.setOverlay(on); }
    ImageProcessor& processor() { return processor_; }
    const ImageProcessor& processor() const { return processor_; }

private:
    RgbImage shown_;
    RgbImage decoded_;
    PictureDamage damage_ = PictureDamage::None;
    FieldCodecDecoder fieldCodec_;
    JpegPictureDecoder jpeg_;
    DecodePipeline pipeline_;
    ImageProcessor processor_;
};
