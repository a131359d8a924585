// Draws a picture's line of text (date, time, camera) into the bottom left corner of a frame,
// white on a black band, with the viewer's own pixel font, for players that hide subtitles.
#pragma once

#include "canvas/canvas.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace video {

class BurnIn {
public:
    BurnIn();
    // Draws Windows-1252 text into top-down 24-bit rows of width x 3 bytes.
    void draw(uint8_t* pixels, int width, int height, std::string_view text);

private:
    CCanvas canvas_;
    std::vector<uint8_t> dummy_;
    CPixelFont* font_ = nullptr;
};

} // namespace video
