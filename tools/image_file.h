// Writers of 24-bit picture files for the resource tools: uncompressed BMP and PNG (stored
// deflate blocks, so no compression library is needed).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A picture of blue, green, red bytes, rows top first, rowBytes apart, with an optional
// opacity byte a pixel (rows top first, width apart) that only PNG files keep.
struct BgrPicture {
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
    std::span<const uint8_t> pixels;
    std::span<const uint8_t> alpha;
};

// A BMP file: 40-byte information header, rows bottom first, padded to 4 bytes.
std::vector<uint8_t> encodeBmp(const BgrPicture& picture);
std::vector<uint8_t> encodePng(const BgrPicture& picture);

// Writes a PNG when the path ends in ".png", a BMP otherwise; false on a write error.
bool writePicture(const std::string& path, const BgrPicture& picture);
