// JPEG pictures for tests: baseline JPEG streams encoded with libjpeg from RGB pixels.
#pragma once

#include "testkit/track_writer.h"

namespace testkit {

// Encodes width x height pixels of 3 bytes (red, green, blue; top row first, rows packed) as a
// baseline JPEG of the given quality. grey: a one-component JPEG of the pixels' green bytes.
Bytes encodeJpeg(const Bytes& rgb, int width, int height, int quality, bool grey = false);

// A colour test picture: red in the top half of the left third, green in the middle third, blue
// in the right third, with a grey bottom half.
Bytes colourBarsRgb(int width, int height);

} // namespace testkit
