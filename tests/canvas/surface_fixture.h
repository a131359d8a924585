// A canvas over its own pixel block, with access to pixels as 0xRRGGBB values.
#pragma once

#include "canvas/canvas.h"

#include <cstdint>
#include <vector>

// Allocates one zeroed block of three bytes a pixel and has the canvas draw into it, so that a
// test can read back what was drawn.
struct TestSurface {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    CCanvas canvas;

    TestSurface(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3, 0) {
        canvas.createSurface(w, h, w, pixels, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0);
    }

    uint32_t at(int x, int y) const {
        // Rows follow each other without padding: at width 4, the pixel (1, 2) starts at byte (2 *
        // 4 + 1) * 3 = 27.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    }

    void fill(uint32_t colour) { canvas.fillRect(0, 0, width - 1, height - 1, colour); }

    bool blank() const {
        for (uint8_t byte : pixels)
            if (byte)
                return false;
        return true;
    }
};
