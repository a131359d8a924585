// A region of a shown picture exported in a chosen format, in two steps: the copy, made while
// the engine holds its picture still, and the file, written afterwards without the engine.
#pragma once

#include "base/byte_buffer.h"
#include "export/export_choice.h"
#include "export/export_files.h"

#include <cstdint>
#include <string>

// pixels: a bottom-up blue-green-red picture whose rows are 3 x rowLength bytes rounded up to
// a multiple of 4. The copy has the layout the format's writer takes: for a bitmap, rows
// padded to 4 bytes, bottom row first; for JPEG, unpadded red-green-blue rows, top row first.
// False when the region does not lie inside the picture or memory is short.
bool copyRegionFor(PictureFormat format, const uint8_t* pixels, int rowLength, int height,
                   const PictureRegion& region, ByteBuffer& copy);

// Writes a copy made by copyRegionFor (JPEG at quality 100). False when the file cannot be
// written; an existing file is then unchanged. With `pending`, the file is left uncommitted
// in it, as the writers of export_files.h do.
bool writeRegionCopy(PictureFormat format, const std::string& path, const ByteBuffer& copy,
                     int width, int height, std::string* reason = nullptr,
                     platform::ReplacingFile* pending = nullptr);

// Both steps at once, for callers that hold the picture still themselves.
bool exportPicture(const std::string& path, PictureFormat format, const uint8_t* pixels,
                   int rowLength, int height, const PictureRegion& region,
                   std::string* reason = nullptr, platform::ReplacingFile* pending = nullptr);
