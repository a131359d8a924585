// The stretch of a 24-bit device-independent bitmap onto a block of client pixels of 24 or 32
// bits, by nearest sample: the platform-neutral core of DrawingContext::stretchBits.
#pragma once

#include "platform/window.h"

#include <cstddef>
#include <cstdint>

namespace platform {

struct StretchKernels;

enum class TargetFormat {
    Bgr24, // 3 bytes: blue, green, red
    Rgb32  // 32-bit words 0xFFRRGGBB (bytes blue, green, red, 0xFF), 4-byte aligned
};

// A block of pixels, top row first, rows stride bytes apart.
struct PixelTarget {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;
    TargetFormat format = TargetFormat::Bgr24;
};

// Copies the source area of the bitmap onto the destination area of the target, each
// destination pixel taking the source pixel its position falls on (no blending). A negative
// destination width or height mirrors that axis. Destination pixels outside the target, and
// those whose source pixel lies outside the bitmap or beyond byteCount, are left unchanged.
// False, drawing nothing, for a header other than 24 bits uncompressed, an empty source or
// destination area, or no bits.
bool stretchDib(const PixelTarget& target, const StretchArea& destination,
                const StretchArea& source, const BitmapInfoHeader& header, const uint8_t* bits,
                size_t byteCount);
// The same with the given row kernels for 32-bit targets (the tests compare them).
bool stretchDib(const PixelTarget& target, const StretchArea& destination,
                const StretchArea& source, const BitmapInfoHeader& header, const uint8_t* bits,
                size_t byteCount, const StretchKernels& kernels);

// Bytes per row of a bitmap of this width and bit count (rows are 4-byte aligned).
int64_t dibStride(int32_t width, int bitCount);

} // namespace platform
