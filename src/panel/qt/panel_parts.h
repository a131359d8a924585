// What the control panel's files share: the places of the display and the caption in the skin.
#pragma once

#include "panel/panel_layout.h"

#include <QRect>

namespace panel_parts {

inline const QRect kDisplayRect(panel_layout::kDisplayLeft, panel_layout::kDisplayTop,
                                panel_layout::kDisplayRight - panel_layout::kDisplayLeft,
                                panel_layout::kDisplayBottom - panel_layout::kDisplayTop);
inline const QRect kCaptionRect(panel_layout::kCaptionLeft, panel_layout::kCaptionTop,
                                panel_layout::kCaptionRight - panel_layout::kCaptionLeft,
                                panel_layout::kCaptionBottom - panel_layout::kCaptionTop);

} // namespace panel_parts
