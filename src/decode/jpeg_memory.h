// Baseline JPEG decoding from memory with libjpeg, without trusting the data: fatal library
// errors come back as false, the decompressor is released on every path.
#pragma once

#include <cstddef>
#include <cstdint>

struct JpegDecodeResult {
    int width = 0;
    int height = 0;
    int rowLength = 0; // pixels between rows: the width rounded up to a multiple of 4
};

// Decodes into out (3 bytes per pixel, red-green-blue, top row first; greyscale pictures are
// expanded to three equal bytes). With out == nullptr only the size is read. False when there is
// no data, the data is not a decodable JPEG, or the rows (rowLength x 3 x height bytes) would
// not fit into capacity.
bool decodeJpegFromMemory(const uint8_t* data, size_t length, uint8_t* out, size_t capacity,
                          JpegDecodeResult& result);
