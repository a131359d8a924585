// Writes a region of a shown picture in a chosen format, as the viewer's export does.
#pragma once

#include "export/export_choice.h"
#include "export/export_files.h"

#include <cstdint>
#include <string>

// pixels: a bottom-up blue-green-red picture whose rows are 3 x rowLength bytes rounded up to
// a multiple of 4. A bitmap keeps the rows padded to 4 bytes; a JPEG (quality 100) gets
// unpadded red-green-blue rows, top row first. False when the region does not lie inside the
// picture, memory is short or the file cannot be written (an existing file is then unchanged).
bool exportRegion(ExportFormat format, const std::string& path, const uint8_t* pixels,
                  int rowLength, int height, const PictureRegion& region);
