// The panel's round buttons (28 x 28): a bezel and a dark face with a light symbol, in a normal,
// a pushed (pressed in, symbol lit in the accent colour) and a disabled (dimmed) form. The
// corners show the skin's body at the button row, so the opaque images look round on the panel.
#pragma once

#include "raster.h"

#include <vector>

namespace button_art {

constexpr int kSize = 28;

enum class Form { Normal, Pushed, Disabled };

struct ButtonImageSpec {
    int resource;
    const char* name;
    Form form;
    Shape symbol; // in button pixels, centred on (14, 14)
};

// Every button image of the panel's control table.
std::vector<ButtonImageSpec> panelButtonImages();

RasterImage drawButton(const Shape& symbol, Form form);

} // namespace button_art
