// Small pictures for the imaging tests: 3-byte pixels, bottom row first, optional padding.
#pragma once

#include "imaging/pixel_layout.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct TestPicture {
    PixelLayout layout;
    std::vector<uint8_t> bytes;

    TestPicture(int32_t width, int32_t height, int32_t bytesPerRow = 0, uint8_t level = 0)
        : layout{width, height, bytesPerRow != 0 ? bytesPerRow : width * 3},
          bytes(layout.bufferBytes(), level) {}

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    uint8_t& at(int32_t x, int32_t y, int c = 0) {
        return bytes[static_cast<size_t>(y) * layout.bytesPerRow + x * 3 + c];
    }
    uint8_t at(int32_t x, int32_t y, int c = 0) const {
        return bytes[static_cast<size_t>(y) * layout.bytesPerRow + x * 3 + c];
    }
    void setPixel(int32_t x, int32_t y, uint8_t blue, uint8_t green, uint8_t red) {
        at(x, y, 0) = blue;
        at(x, y, 1) = green;
        at(x, y, 2) = red;
    }
    // Every byte, padding included, from a fixed seed.
    TestPicture& randomise(unsigned seed) {
        std::mt19937 random(seed);
        for (auto& byte : bytes) {
            byte = static_cast<uint8_t>(random());
        }
        return *this;
    }
    // One character per pixel, top stored row first: '.' for black, '#' otherwise.
    std::string blackMask() const {
        std::string mask;
        for (int32_t y = layout.height - 1; y >= 0; --y) {
            for (int32_t x = 0; x < layout.width; ++x) {
                mask += at(x, y, 0) == 0 && at(x, y, 1) == 0 && at(x, y, 2) == 0 ? '.' : '#';
            }
            mask += '\n';
        }
        return mask;
    }
};
