// The descriptor of a decoded picture. Pixels are 3 bytes; the buffer belongs to the object
// that decoded or processed into it and stays valid until that object's next call.
#pragma once

#include <cstdint>

struct RgbImage {
    enum FormatFlags : uint32_t {
        SwapRedBlue = 1, // red first instead of blue first
        BottomUp = 2,    // the first stored row is the bottom row
        FieldPicture = 4 // a single video field, shown at double height
    };

    uint8_t* pixels = nullptr;
    int32_t width = 0;     // visible pixels per row
    int32_t rowLength = 0; // distance between rows in pixels (bytes per row = 3 x rowLength)
    int32_t height = 0;
    uint32_t formatFlags = 0;

    int64_t bytesPerRow() const { return static_cast<int64_t>(rowLength) * 3; }
};
