/*
 * Borrows the information display's canvas to write the mode's slider labels and the title into a
 * skin picture, then hands the canvas back.
 */
#include "panel/panel_skin.h"

#include "panel/panel_layout.h"

namespace layout = panel_layout;

bool drawSkinTexts(SkinImage& skin, bool processing, CInfoDisplay& display, Language language) {
    CCanvas& canvas = display.canvas();
    // The canvas must point at the skin before the first text is drawn.
    if (!canvas.retarget(skin.width, skin.height, skin.width, skin.pixels, 0, false)) {
        return false;
    }
    for (const layout::SliderSpec& slider : layout::sliders()) {
        if (layout::shownIn(slider.mode, processing)) {
            canvas.drawText(display.font(CInfoDisplay::kSliderLabelFont), slider.labelX,
                            layout::kLabelY, 0, 0x000000, lookupTextIn(slider.labelKey, language));
        }
    }
    const char* title = lookupTextIn("viewtitle", language);
    CPixelFont* font = display.font(CInfoDisplay::kTitleFont);
    // The shadow goes first, so the coloured title covers it where they overlap.
    canvas.drawText(font, layout::kTitleShadowX, layout::kTitleShadowY, 0, 0x000000, title);
    canvas.drawText(font, layout::kTitleX, layout::kTitleY, 0, layout::kTitleColour, title);
    return display.retargetToPicture();
}
