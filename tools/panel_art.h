// The panel's skin (bitmap 130), its slider tracks and the slider thumb, in one palette with the
// buttons (button_art.h). The body behind the control rows changes only from row to row, so
// that opaque button images and keyed slider edges match it at any x.
#pragma once

#include "panel/panel_layout.h"
#include "raster.h"

namespace panel_art {

// Where the controls and texts stand comes from the panel's layout.
constexpr int kSkinWidth = panel_layout::kWidth;
constexpr int kSkinHeight = panel_layout::kHeight;
constexpr int kButtonRowY = panel_layout::kButtonY;
constexpr int kSliderY = panel_layout::kSliderY;
constexpr int kSliderHeight = 18;
constexpr int kThumbWidth = 22;
constexpr int kThumbHeight = 14;

// Transparent colours of the slider images.
constexpr uint32_t kTrackKey = 0x008000;
constexpr uint32_t kThumbKey = 0xFEFEFD;

// The skin's body colour at panel row y, and the colour of the button row's groove there.
Rgb bodyColour(double y);
Rgb buttonGround(double y);

RasterImage drawSkin();
// A slider track of the given width, kSliderHeight high, its border in kTrackKey, with a scale
// mark every markStep pixels from the thumb's first rest (at its values, where there are few).
RasterImage drawSliderTrack(int width, int markStep);
// The thumb, kThumbWidth x kThumbHeight, its surroundings in kThumbKey.
RasterImage drawSliderThumb();
// Where the track and the thumb draw; everything else is their key colour.
Coverage sliderTrackContent(int width, int markStep);
Coverage sliderThumbContent();

} // namespace panel_art
