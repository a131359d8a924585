// The decode pipeline's input slot: one compressed picture (header record and data as read
// from the track). The buffer grows to the largest picture seen and is never shrunk.
#pragma once

#include "base/byte_buffer.h"

#include <cstdint>

struct CompressedPicture {
    ByteBuffer bytes; // length 0 = slot empty
    bool valid = false;

    const uint8_t* data() const { return bytes.data(); }
    size_t length() const { return bytes.length(); }
};
