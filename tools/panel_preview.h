// Composes the control panel the way the panel window shows it, without a window: the skin
// with the mode's labels and the title, the information display, the caption, the mode's
// buttons in their current images and the sliders with their thumbs; and a sheet of every
// button in its normal, pushed and disabled look.
#pragma once

#include "panel/control_id.h"
#include "panel/info_display.h"
#include "panel/skin_image.h"
#include "text/text.h"

#include <optional>
#include <string>

struct PanelPreview {
    bool processing = false;
    Language language = Language::English;
    std::string caption;
    // Position slider: the track's picture count and the shown picture.
    int pictureCount = 101;
    int pictureIndex = 0;
    // Playback: the direction running (play or back), if any, shows its button pushed.
    std::optional<ControlId> runningDirection;
    // Processing: the latched filter button, if any, and the zoom tool.
    std::optional<ControlId> latchedFilter;
    bool zoomTool = false;
};

// None when a bitmap or a font resource is missing; display must be set up.
std::optional<SkinImage> composePanel(const PanelPreview& preview, CInfoDisplay& display);
// Every button's normal, pushed and disabled look side by side (a button without a disabled
// image shows its normal one there, as on the panel), on the ground of the skin's button row.
std::optional<SkinImage> composeButtonSheet();
