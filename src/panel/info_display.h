// The panel's information display: a black 576 x 46 strip that shows the date, time,
// milliseconds, camera, picture number, info text, marker, "modified" and "damaged" state of
// the shown picture in pixel fonts, or the progress of taking back undo steps. It redraws only
// when what it shows changes.
#pragma once

#include "base/picture_info.h"
#include "canvas/canvas.h"
#include "text/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

class CInfoDisplay {
public:
    static constexpr int kWidth = 576;
    static constexpr int kHeight = 46;
    static constexpr size_t kRowBytes = kWidth * 3;
    static constexpr int kFontCount = 8;
    // The fonts the panel draws with: slider labels and title.
    static constexpr int kSliderLabelFont = 4;
    static constexpr int kTitleFont = 6;

    // Where setup finds a "FONTS" resource by name; the embedded resources by default.
    using FontLookup = std::function<std::span<const uint8_t>(std::string_view name)>;

    // Texts are looked up in the given language; by default in the system's.
    CInfoDisplay();
    explicit CInfoDisplay(Language language);

    // Points the canvas at the display picture, loads the display fonts (stopping at the first
    // that cannot be loaded) and places the picture number after its label. False when the
    // surface or a font could not be made; the fields of missing fonts stay blank.
    bool setup(const FontLookup& lookup = {});

    // Redraws with the record and returns true, unless its texts, modified flag and damage
    // equal those shown; sizes, index and serial number are not compared.
    bool showPictureInfo(const PictureInfo& record);

    // Replaces the picture information by a progress bar of done out of total (done limited
    // to 0 ... total) with its label and percentage. False, changing nothing, when total < 1.
    bool showProgress(int done, int total, std::string_view label);

    // Puts the placeholders into the shown record without drawing, so that the next record is
    // drawn whatever it holds.
    void resetShown();

    // The display picture: 576 x 46 pixels, 3 bytes each, rows top-down.
    std::span<const uint8_t> picture() const { return picture_; }
    const PictureInfo& shown() const { return shown_; }
    // The canvas with the display fonts. The panel may point it at its own picture to draw
    // labels and then back with retargetToPicture(); the display itself always draws into
    // its picture.
    CCanvas& canvas() { return canvas_; }
    bool retargetToPicture();
    CPixelFont* font(int index) const;
    // The x of the picture number, which follows its label.
    int pictureNumberX() const { return pictureNumberX_; }

private:
    void clearPicture();
    void drawShown();
    std::string_view fieldText(int field) const;

    Language language_;
    std::vector<uint8_t> picture_;
    std::array<CPixelFont*, kFontCount> fonts_{};
    CCanvas canvas_;
    PictureInfo shown_;
    int pictureNumberX_;
};
