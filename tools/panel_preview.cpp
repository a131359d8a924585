/*
 * Builds two kinds of picture in memory from bitmap resources: a whole panel in a given state, and
 * a sheet of buttons. composePanel draws on a copy of the background in a fixed order: texts,
 * display picture, buttons, sliders. Later layers cover earlier ones, and a slider takes its
 * backdrop from what is already drawn. Both entry points fetch images through a cache that lives
 * for one call and share the choice of button image. A missing image ends either one without a
 * partial picture.
 */
#include "panel_preview.h"

#include "panel/panel_layout.h"
#include "panel/panel_skin.h"
#include "panel/skin_control_logic.h"
#include "platform/resources.h"

#include <algorithm>
#include <map>

namespace {

namespace layout = panel_layout;

// Hands out pointers into its own map. They stay valid while further numbers are fetched, because
// std::map does not move its elements, but they end with this object.
class Bitmaps {
public:
    const SkinImage* get(int number) {
        auto found = cache_.find(number);
        // An empty result is stored too, so a number that gave no image is not looked up again and
        // yields null each time.
        if (found == cache_.end())
            found =
                cache_.emplace(number, SkinImage::fromBitmap(platform::findBitmap(number))).first;
        return found->second ? &*found->second : nullptr;
    }

private:
    std::map<int, std::optional<SkinImage>> cache_;
};

// A bitmap number of 0 in the spec means that the button has no such image; the choice is told so
// and can fall back. Focused shares the normal bitmap.
const SkinImage* buttonImage(Bitmaps& bitmaps, const layout::ButtonSpec& spec, ButtonLook look) {
    ButtonImages images{spec.pushed != 0, false, spec.disabled != 0};
    switch (chooseButtonImage(look, images)) {
    case ButtonImage::Pushed:
        return bitmaps.get(spec.pushed);
    case ButtonImage::Disabled:
        return bitmaps.get(spec.disabled);
    case ButtonImage::Normal:
    case ButtonImage::Focused:
        break;
    }
    return bitmaps.get(spec.normal);
}

ButtonLook lookOf(const layout::ButtonSpec& spec, const PanelPreview& preview) {
    ButtonLook look;
    // An empty optional equals no id, so without a running direction no button is changed here.
    if (spec.id == preview.runningDirection) {
        look.shownPushed = true;
        look.enabled = false;
    }
    // The latch works on the look prepared above, so it comes last. The tool has its own flag and
    // can be latched together with a filter.
    LatchState latch;
    latch.setLatched(spec.id == preview.latchedFilter ||
                     (spec.id == ControlId::Tool && preview.zoomTool));
    return latch.drawnLook(look);
}

// Draws the mode's labels, the title and the caption into the skin.
bool drawTexts(SkinImage& skin, const PanelPreview& preview, CInfoDisplay& display) {
    if (!drawSkinTexts(skin, preview.processing, display, preview.language))
        return false;
    // The display's own canvas is pointed at the skin's pixels for the caption, so it has to be
    // turned back afterwards.
    CCanvas& canvas = display.canvas();
    if (!canvas.retarget(skin.width, skin.height, skin.width, skin.pixels, 0, false))
        return false;
    // The panel draws its caption with the platform's small italic sans-serif; a pixel font
    // of about that size stands in for it here.
    CPixelFont* captionFont = display.font(7);
    TextSize size = canvas.measureText(captionFont, preview.caption, 0);
    // In a span of 200, a text 150 wide starts 25 from the left edge. One 260 wide would start at
    // -30; the max below holds it at the left edge, so it runs over on the right only.
    int x = layout::kCaptionLeft + (layout::kCaptionRight - layout::kCaptionLeft - size.width) / 2;
    canvas.drawText(captionFont, std::max(x, layout::kCaptionLeft), layout::kCaptionTop, 0,
                    0x000000, preview.caption);
    return display.retargetToPicture();
}

void drawDisplay(SkinImage& skin, const CInfoDisplay& display) {
    SkinImage picture{CInfoDisplay::kWidth, CInfoDisplay::kHeight,
                      std::vector<uint8_t>(display.picture().begin(), display.picture().end())};
    drawOpaque(skin, picture, layout::kDisplayLeft, layout::kDisplayTop);
}

int sliderValue(const layout::SliderSpec& spec, const PanelPreview& preview) {
    return spec.id == ControlId::PositionSlider ? preview.pictureIndex : spec.initial;
}

} // namespace

std::optional<SkinImage> composePanel(const PanelPreview& preview, CInfoDisplay& display) {
    Bitmaps bitmaps;
    const SkinImage* background = bitmaps.get(layout::kSkinBitmap);
    const SkinImage* thumb = bitmaps.get(layout::kThumbBitmap);
    if (background == nullptr || thumb == nullptr)
        return std::nullopt;
    // Drawing goes into a copy, since the cache owns the background.
    SkinImage skin = *background;
    if (!drawTexts(skin, preview, display))
        return std::nullopt;
    drawDisplay(skin, display);
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        // The mode is checked before the image is fetched, so a bitmap missing from the other
        // mode's buttons does not fail this one.
        if (!layout::shownIn(spec.mode, preview.processing))
            continue;
        const SkinImage* image = buttonImage(bitmaps, spec, lookOf(spec, preview));
        if (image == nullptr)
            return std::nullopt;
        drawOpaque(skin, *image, spec.x, layout::kButtonY);
    }
    for (const layout::SliderSpec& spec : layout::sliders()) {
        if (!layout::shownIn(spec.mode, preview.processing))
            continue;
        const SkinImage* track = bitmaps.get(spec.track);
        if (track == nullptr)
            return std::nullopt;
        SliderModel slider(track->width, thumb->width);
        // The range includes both ends: 2000 pictures give positions 0 to 1999.
        if (spec.id == ControlId::PositionSlider)
            slider.setRange(0, preview.pictureCount - 1);
        else
            slider.setRange(spec.min, spec.max);
        slider.setPos(sliderValue(spec, preview));
        // The slider composes backdrop, track and thumb off screen, then shows the result.
        SkinImage composed{track->width, track->height, std::vector<uint8_t>(track->pixels.size())};
        // The negative offset brings the skin's pixel at the slider's corner to (0, 0), which cuts
        // out the backdrop that the keyed images are laid on.
        drawOpaque(composed, skin, -spec.x, -layout::kSliderY);
        drawKeyed(composed, *track, 0, 0);
        drawKeyed(composed, *thumb, slider.thumbLeft(), (track->height - thumb->height) / 2);
        drawOpaque(skin, composed, spec.x, layout::kSliderY);
    }
    return skin;
}

std::optional<SkinImage> composeButtonSheet() {
    Bitmaps bitmaps;
    const SkinImage* background = bitmaps.get(layout::kSkinBitmap);
    if (background == nullptr)
        return std::nullopt;
    // Buttons in groups of their three looks, five groups a row.
    constexpr int kGap = 4, kGroupGap = 14, kLooks = 3, kGroupsPerRow = 5;
    constexpr int kCell = layout::kButtonSize + kGap;
    constexpr int kGroupWidth = kLooks * kCell + kGroupGap;
    constexpr int kGroundX = 300; // inside the skin's button groove
    auto specs = layout::buttons();
    // Rounds up, so a part-filled row counts: 11 buttons give 15 / 5 = 3 rows, 10 give 14 / 5 = 2.
    int rows = (static_cast<int>(specs.size()) + kGroupsPerRow - 1) / kGroupsPerRow;
    SkinImage sheet{kGroupGap + kGroupsPerRow * kGroupWidth, kGap + rows * kCell, {}};
    sheet.pixels.resize(static_cast<size_t>(sheet.width) * sheet.height * 3);
    // Every row of the sheet takes the skin's rows around the button row as its ground.
    for (int y = 0; y < sheet.height; ++y) {
        // Repeats with each cell, so a button's top row, such as y = 4, gets the skin row
        // kButtonY, just as on the panel.
        int skinRow = layout::kButtonY - kGap + y % kCell;
        const uint8_t* ground =
            &background->pixels[(static_cast<size_t>(skinRow) * background->width + kGroundX) * 3];
        for (int x = 0; x < sheet.width; ++x)
            std::copy_n(ground, 3, &sheet.pixels[(static_cast<size_t>(y) * sheet.width + x) * 3]);
    }
    const ButtonLook looks[kLooks] = {{}, {true, false, true}, {false, false, false}};
    for (size_t i = 0; i < specs.size(); ++i) {
        // Button 7 lands in the third group (7 % 5 = 2) of the second row (7 / 5 = 1).
        int left = kGroupGap + static_cast<int>(i % kGroupsPerRow) * kGroupWidth;
        int top = kGap + static_cast<int>(i / kGroupsPerRow) * kCell;
        for (int look = 0; look < kLooks; ++look) {
            const SkinImage* image = buttonImage(bitmaps, specs[i], looks[look]);
            if (image == nullptr)
                return std::nullopt;
            drawOpaque(sheet, *image, left + look * kCell, top);
        }
    }
    return sheet;
}
