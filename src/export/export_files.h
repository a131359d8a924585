// Writers of exported pictures: the region copy, 24-bit BMP files and baseline JPEG files of
// quality 100. Output goes through platform::ReplacingFile: a regular file is written under a
// temporary name and renamed into place, so a failed export never destroys an existing file;
// a device or FIFO is written directly; "-" is standard output. Every writer that fails says
// why in *reason when it is given (the system's text for a failed write).
#pragma once

#include "base/byte_buffer.h"

#include <cstdint>
#include <string>

namespace platform {
class ReplacingFile;
}

struct PictureRegion {
    int left = 0;
    int top = 0; // counted from the first stored row (the bottom row of a bottom-up picture)
    int width = 0;
    int height = 0;
};

// Copies a region of a 24-bit picture whose rows are 3 x sourceRowLength bytes rounded up to a
// multiple of 4. Destination rows are 3 x region width bytes, rounded up to a multiple of the
// alignment when it is above 1; padding bytes are zero. The region must lie inside the picture
// (false otherwise, or when memory is short).
bool cropRegion(const uint8_t* pixels, int sourceRowLength, int sourceHeight,
                const PictureRegion& region, int rowAlignment, ByteBuffer& out);

// Turns packed blue-green-red rows, bottom row first, into red-green-blue rows, top row first.
void bgrBottomUpToRgbTopDown(uint8_t* pixels, int width, int height);

// Both writers commit the file they wrote. Given `pending`, they write into it instead and
// leave it synced but uncommitted (ReplacingFile::sync), for a caller that commits several
// files together; on failure it is given up.

// Writes top-down rows of width x 3 bytes (red, green, blue, unpadded) as a baseline JPEG.
bool writeJpegFile(const std::string& path, int quality, const uint8_t* pixels, int width,
                   int height, std::string* reason = nullptr,
                   platform::ReplacingFile* pending = nullptr);

// Writes bottom-up rows of blue-green-red pixels, each row padded to a multiple of 4 bytes, as
// an uncompressed 24-bit BMP file.
bool writeBmpFile(const std::string& path, const uint8_t* pixels, int width, int height,
                  std::string* reason = nullptr, platform::ReplacingFile* pending = nullptr);

enum class PictureFormat { Bitmap, Jpeg };
