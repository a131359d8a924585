#include "decode/picture_decoder.h"

#include <new>

bool PictureDecoder::allocateBuffer(size_t bytes) {
    if (buffer_ && bufferSize_ >= bytes) {
        return true;
    }
    buffer_.reset(new (std::nothrow) uint8_t[bytes]);
    bufferSize_ = buffer_ ? bytes : 0;
    return buffer_ != nullptr;
}

void PictureDecoder::fillPlaceholder() {
    constexpr int kRows = kMaxHeight;
    constexpr int kColumns = kMaxWidth;
    constexpr int kBytesPerRow = (kColumns * 3 + 3) & ~3;
    if (!buffer_ || bufferSize_ < static_cast<size_t>(kBytesPerRow) * kRows) {
        return;
    }
    // Corner colours as 0xRRGGBB; the first stored row is the bottom row on screen.
    constexpr uint32_t kBottomLeft = 0xFFF0C0;
    constexpr uint32_t kBottomRight = 0xD0C0FF;
    constexpr uint32_t kTopLeft = 0x101040;
    constexpr uint32_t kTopRight = 0x603060;
    for (int channel = 0; channel < 3; ++channel) {
        // Byte 0 of a pixel is blue, byte 2 red.
        const auto component = [channel](uint32_t colour) {
            return static_cast<int32_t>((colour >> (8 * channel)) & 0xFF) << 16;
        };
        const int32_t startLeft = component(kBottomLeft);
        const int32_t startRight = component(kBottomRight);
        const int32_t slopeLeft = (component(kTopLeft) - startLeft + kRows / 2) / kRows;
        const int32_t slopeRight = (component(kTopRight) - startRight + kRows / 2) / kRows;
        for (int row = 0; row < kRows; ++row) {
            const int32_t left = startLeft + row * slopeLeft;
            const int32_t right = startRight + row * slopeRight;
            const int32_t step = (right - left + kColumns / 2) / kColumns;
            uint8_t* out = buffer_.get() + static_cast<size_t>(row) * kBytesPerRow + channel;
            int32_t value = left;
            for (int column = 0; column < kColumns; ++column, value += step, out += 3) {
                const int32_t byte = value >> 16;
                *out = static_cast<uint8_t>(byte < 0 ? 0 : byte > 255 ? 255 : byte);
            }
        }
    }
}
