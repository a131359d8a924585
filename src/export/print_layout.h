// The printed page of a picture: a 130 mm square centred on the printable area, the picture
// stretched over its upper three quarters and a table of the picture's data below, in device
// pixels with y growing downwards. Toolkit-free, so the drawing code only paints it.
#pragma once

#include "base/picture_info.h"
#include "platform/window.h"
#include "text/text.h"

#include <array>
#include <optional>
#include <string>

// A box of the data table: outlined and filled, a label drawn from labelArea's left and a
// value from valueArea's left, each a single line clipped to its area. Texts are
// Windows-1252; either may be empty.
struct PrintedCell {
    platform::Rect box;
    platform::Rect labelArea; // box.left + 4 to box.right
    platform::Rect valueArea; // the box's middle to box.right
    std::string label;
    std::string value;
};

struct PrintedPage {
    platform::Rect square;
    platform::Rect picture;
    int rowHeight = 0;
    int fontCellHeight = 0; // the height of a text line, ascent plus descent
    // Serial number, camera, date, time, info, the modified mark.
    std::array<PrintedCell, 6> cells;
};

inline constexpr int kPrintedSquareMm = 130;

// The page for a printable area of width x height pixels and widthMm x heightMm millimetres,
// with the labels of the language and the values of info. None when the area is empty or its
// size in millimetres unknown.
std::optional<PrintedPage> layoutPrintedPage(int width, int height, int widthMm, int heightMm,
                                             const PictureInfo& info, Language language);
