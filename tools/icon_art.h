// The icons: the program's icon (a lens with a play mark on a graphite tile, also the frame's
// icon 128) and the camera filter dialog's camera (icon 205), as colour and alpha.
#pragma once

#include "raster.h"

#include <cstdint>
#include <vector>

namespace icon_art {

struct Icon {
    RasterImage colour;
    std::vector<uint8_t> alpha; // one byte a pixel, rows top first
};

Icon drawProgramIcon(int size);
Icon drawCameraIcon(int size);

} // namespace icon_art
