// The shape of a work buffer: 3-byte pixels, rows bytesPerRow apart, bottom row first.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelLayout {
    int32_t width = 0;       // visible pixels per row
    int32_t height = 0;      // rows
    int32_t bytesPerRow = 0; // distance between rows in bytes, at least 3 x width

    // A layout the stages can work on: a non-empty picture whose rows hold their pixels.
    bool isUsable() const {
        return width > 0 && height > 0 && static_cast<int64_t>(width) * 3 <= bytesPerRow;
    }
    size_t bufferBytes() const {
        return static_cast<size_t>(bytesPerRow) * static_cast<size_t>(height);
    }
};
