/*
 * Manages the pixel buffer that decoders share through their base class and paints the placeholder
 * into it.
 */
#include "decode/picture_decoder.h"

#include "base/gradient.h"

#include <new>

bool PictureDecoder::allocateBuffer(size_t bytes) {
    // A smaller request keeps the larger buffer and its contents.
    if (buffer_ && bufferSize_ >= bytes) {
        return true;
    }
    // New memory is not cleared; on failure the old buffer is gone too and the size becomes 0.
    buffer_.reset(new (std::nothrow) uint8_t[bytes]);
    bufferSize_ = buffer_ ? bytes : 0;
    return buffer_ != nullptr;
}

void PictureDecoder::fillPlaceholder() {
    // 2304 bytes per row, so the buffer needs at least 1327104 bytes.
    constexpr int kBytesPerRow = (kMaxWidth * 3 + 3) & ~3;
    if (!buffer_ || bufferSize_ < static_cast<size_t>(kBytesPerRow) * kMaxHeight) {
        return;
    }
    // Corner colours as 0xRRGGBB as seen on screen; the first stored row is the bottom row.
    constexpr uint32_t kTopLeft = 0x101040;
    constexpr uint32_t kTopRight = 0x603060;
    constexpr uint32_t kBottomLeft = 0xFFF0C0;
    constexpr uint32_t kBottomRight = 0xD0C0FF;
    fillGradient(buffer_.get(), bufferSize_, kMaxWidth, kMaxHeight, kMaxWidth, 4, kTopLeft,
                 kTopRight, kBottomLeft, kBottomRight, true);
}
