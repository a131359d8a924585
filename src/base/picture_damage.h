// What decoding found wrong with a picture's stream, carried from the decoder up to the
// display, export and the records of the command line. A picture that is not shown holds no
// pixels at all; a frame whose second field failed is shown as its first field alone.
#pragma once

#include <cstdint>

enum class PictureDamage : uint8_t {
    None = 0,
    SecondField = 1, // the second field was rejected: the first field is shown line-doubled
    Rejected = 2,    // the first (or only) field was rejected: the picture is not shown
};
