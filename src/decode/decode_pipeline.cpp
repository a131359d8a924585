/*
 * Takes one compressed picture at a time through copying, header parsing, decoding, normalisation
 * and an optional overlay. submitPicture fills the slot; decodeNext finds the picture's kind, runs
 * the decoder registered for it and fills the descriptor. The descriptor points at the decoder's
 * own pixels, which normalise and the overlay then change in place.
 */
#include "decode/decode_pipeline.h"

#include "header/cell_overlay.h"

#include <algorithm>

// The slot number is the PictureKind value that decodeNext indexes with. Registering null makes
// pictures of that kind be dropped.
void DecodePipeline::registerDecoder(int slot, PictureDecoder* decoder) {
    if (slot >= 0 && slot < kSlots) {
        decoders_[static_cast<size_t>(slot)] = decoder;
    }
}

void DecodePipeline::startPipeline() {
    input_.bytes.clear();
    input_.valid = false;
}

bool DecodePipeline::submitPicture(int /*kind*/, const uint8_t* bytes, size_t length) {
    input_.bytes.clear();
    input_.valid = false;
    if (input_.bytes.append(bytes, length) < 0) {
        return false;
    }
    // Set only after the copy has succeeded, so a failed append leaves nothing pending.
    input_.valid = true;
    return true;
}

void DecodePipeline::setRequestedOutput(int width, int height, int /*rowBytes*/, int scaleStep) {
    requestedWidth_ = width;
    requestedHeight_ = height;
    requestedStep_ = scaleStep;
}

// Each step tests a flag and then updates it, so a second call on the same descriptor changes
// nothing. Padding at the end of a row is left alone.
void DecodePipeline::normalise(RgbImage& image) {
    const size_t rowBytes = static_cast<size_t>(image.bytesPerRow());
    const size_t visibleBytes = static_cast<size_t>(image.width) * 3;
    if ((image.formatFlags & RgbImage::SwapRedBlue) != 0) {
        for (int32_t row = 0; row < image.height; ++row) {
            uint8_t* p = image.pixels + static_cast<size_t>(row) * rowBytes;
            for (size_t i = 0; i < visibleBytes; i += 3) {
                std::swap(p[i], p[i + 2]);
            }
        }
        image.formatFlags &= ~static_cast<uint32_t>(RgbImage::SwapRedBlue);
    }
    if ((image.formatFlags & RgbImage::BottomUp) == 0) {
        // Rows trade places in pairs up to the middle: of 5 rows, 0 swaps with 4 and 1 with 3,
        // while row 2 stays.
        for (int32_t i = 0; i < image.height / 2; ++i) {
            uint8_t* top = image.pixels + static_cast<size_t>(i) * rowBytes;
            uint8_t* bottom = image.pixels + static_cast<size_t>(image.height - 1 - i) * rowBytes;
            std::swap_ranges(top, top + visibleBytes, bottom);
        }
        image.formatFlags |= RgbImage::BottomUp;
    }
}

bool DecodePipeline::decodeNext(RgbImage& out) {
    if (!input_.valid || input_.length() == 0) {
        return true;
    }
    const PictureKind kind = header_.kindOf(input_.data(), input_.length());
    PictureDecoder* decoder = decoders_[static_cast<size_t>(kind)];
    bool result = true;
    // Reset before the decoder is tested, so that a picture without one does not report the damage
    // of its predecessor.
    damage_ = PictureDamage::None;
    if (decoder != nullptr) {
        decoder->setOutputSize(requestedStep_, requestedWidth_, requestedHeight_);
        result = decoder->decode(input_, header_);
        damage_ = result ? decoder->damage() : PictureDamage::None;
        if (result && damage_ != PictureDamage::Rejected) {
            out.pixels = decoder->pixels();
            out.width = decoder->width();
            out.height = decoder->height();
            out.rowLength = decoder->rowLength();
            out.formatFlags = decoder->formatFlags();
            normalise(out);
            // This must follow normalise, because the overlay is told that the rows are bottom-up.
            if (overlay_ && header_.tagBlock() != nullptr) {
                OverlayPicture picture;
                picture.pixels = out.pixels;
                picture.width = out.width;
                picture.height = out.height;
                picture.rowBytes = out.bytesPerRow();
                picture.bytesPerPixel = 3;
                picture.bottomUp = true;
                drawCellOverlay(header_.tagBlock(), header_.tagBlockLength, picture);
            }
        }
    }
    // Neither decoder keeps its input: the slot is emptied, its buffer stays allocated.
    input_.bytes.clear();
    input_.valid = false;
    return result;
}
