// What the control panel's parts share: the places of the display and the caption in the skin
// and how long the controls' tips stay.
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
// The panel's tips come quickly, stay long and follow the mouse from control to control.
inline constexpr int kToolTipDelayMs = 250;
inline constexpr int kToolTipShownMs = 38528;

} // namespace panel_parts
