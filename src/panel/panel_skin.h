// The texts that belong to a panel mode's skin: the labels under the mode's sliders and the
// title with its shadow on the dark strip. They are drawn once per mode change into a copy of
// the skin picture, with the information display's pixel fonts.
#pragma once

#include "panel/info_display.h"
#include "panel/skin_image.h"
#include "text/text.h"

// Draws into skin (rows top first) through the display's canvas and points the canvas back at
// the display's picture. False when the canvas cannot take the picture.
bool drawSkinTexts(SkinImage& skin, bool processing, CInfoDisplay& display, Language language);
