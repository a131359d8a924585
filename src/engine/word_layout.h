// The word layout of the idle screen's status text: words left to right from (10, 10),
// wrapped before the right margin, a line feed starting a new line.
#pragma once

#include "canvas/canvas.h"

#include <functional>
#include <string_view>
#include <vector>

struct PlacedWord {
    std::string_view text; // points into the laid-out text
    int x = 0;
    int y = 0;
};

// measure gives a text's width and height; a line advances by the height of the text measured
// last. A word that does not fit even at the start of a line stays alone on it.
std::vector<PlacedWord> layoutWords(std::string_view text, int clientWidth,
                                    const std::function<TextSize(std::string_view)>& measure);
