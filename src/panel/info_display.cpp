/*
 * Draws the texts of a picture record, or a progress bar, into a 24-bit picture held in memory.
 * setup comes first, as it creates the canvas surface, loads the fonts and works out where the
 * picture number starts. After that showPictureInfo compares each record with shown_ and, only on
 * a difference, stores it and has drawShown redraw every field of kLayout. showProgress draws over
 * the same picture and therefore resets shown_, so the two kinds of content share one buffer and
 * one memory of what is displayed.
 */
#include "panel/info_display.h"

#include "platform/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A font resource and the factor set on it after loading. Two entries may share a resource and
// differ only in factor, as indexes 2 and 4 do.
struct DisplayFont {
    const char* resource;
    float factor;
};

// By index; the index is what the layout names.
constexpr std::array<DisplayFont, CInfoDisplay::kFontCount> kDisplayFonts = {{
    {"pixel16", 0.9f},
    {"pixel10", 0.9f},
    {"Arial8", 0.64f},
    {"Arial6", 0.75f},
    {"Arial8", 0.75f},
    {"Arial7FK", 0.9f},
    {"Arial11FK", 0.9f},
    {"Arial7F", 0.75f},
}};
// Loading stops at the first failure, so the order matters: kLayout uses only fonts 0, 1, 2 and 7,
// and a failure of font 6, loaded last, leaves all of those available.
constexpr std::array<int, CInfoDisplay::kFontCount> kLoadOrder = {0, 1, 2, 3, 4, 5, 7, 6};

constexpr uint32_t kLabelColour = 0xC0B0FF;
constexpr uint32_t kClockColour = 0x40FF40;
constexpr uint32_t kMillisecondColour = 0x40A040;
constexpr uint32_t kTextColour = 0xFFFF20;
constexpr uint32_t kModifiedColour = 0xFF0000;
constexpr uint32_t kBarTopColour = 0x6060FF;
constexpr uint32_t kBarBottomColour = 0xB0B0FF;
constexpr uint32_t kBarRestColour = 0x202040;

// Also the picture number's x until setup has measured the label in front of it.
constexpr int kPictureLabelX = 370;
constexpr int kBarLength = 300;

// Where a field's text comes from: a label in the display's language, a text of the shown record,
// or a mark that is empty unless its condition holds. A new value needs a case in fieldText and a
// row in kLayout.
enum class FieldText {
    DateLabel,
    TimeLabel,
    Date,
    Time,
    Milliseconds,
    CameraLabel,
    PictureLabel,
    Camera,
    IndexText,
    Info,
    Marker,
    Modified,
    Damaged,
};

// One row of the layout. font is an index into kDisplayFonts and fonts_, and flags go to the
// canvas unchanged.
struct Field {
    FieldText text;
    int x, y;
    int font;
    uint32_t colour;
    unsigned flags;
};

constexpr unsigned kFixed = CCanvas::FixedPitch;

// Drawn in this order; the picture number's x is replaced at setup. The damaged mark stands
// above the modified one, right of the picture number.
constexpr std::array<Field, 13> kLayout = {{
    {FieldText::DateLabel, 4, -1, 7, kLabelColour, 0},
    {FieldText::TimeLabel, 183, -1, 7, kLabelColour, 0},
    {FieldText::Date, 4, 10, 0, kClockColour, kFixed},
    {FieldText::Time, 183, 10, 0, kClockColour, kFixed},
    {FieldText::Milliseconds, 313, 16, 1, kMillisecondColour, kFixed},
    {FieldText::CameraLabel, 370, -1, 7, kLabelColour, 0},
    {FieldText::PictureLabel, kPictureLabelX, 19, 7, kLabelColour, 0},
    {FieldText::Camera, 370, 8, 2, kTextColour, kFixed},
    {FieldText::IndexText, kPictureLabelX, 19, 7, kLabelColour, kFixed},
    {FieldText::Info, 4, 28, 2, kTextColour, kFixed},
    {FieldText::Marker, 560, 28, 2, kTextColour, kFixed},
    {FieldText::Modified, 480, 28, 2, kModifiedColour, 0},
    {FieldText::Damaged, 480, 18, 2, kModifiedColour, 0},
}};

// A text field of the record, up to its NUL or its end.
template <size_t N> std::string_view text(const char (&field)[N]) {
    // The view points into the record itself, so it lasts only as long as the record. strnlen
    // stops at N, so a field filled to its last byte without a NUL is still read within bounds.
    return {field, strnlen(field, N)};
}

template <size_t N> void setText(char (&field)[N], std::string_view value) {
    // One byte is kept for the NUL: a 9-byte field takes "--.--.--" whole, and a longer text is
    // cut to 8 characters. The rest of the field is zeroed, so no earlier text remains behind the
    // new one.
    size_t length = std::min(value.size(), N - 1);
    std::memcpy(field, value.data(), length);
    std::memset(field + length, 0, N - length);
}

bool sameTexts(const PictureInfo& a, const PictureInfo& b) {
    // Bytes behind a text's NUL do not count as a difference, and modified counts only as zero or
    // not zero, so 1 and 2 are equal. A field added to the display must be compared here too, or a
    // change in it alone would not be redrawn.
    return text(a.date) == text(b.date) && text(a.time) == text(b.time) &&
           text(a.milliseconds) == text(b.milliseconds) && text(a.camera) == text(b.camera) &&
           text(a.info) == text(b.info) && text(a.indexText) == text(b.indexText) &&
           text(a.marker) == text(b.marker) && (a.modified != 0) == (b.modified != 0) &&
           a.damage == b.damage;
}

} // namespace

CInfoDisplay::CInfoDisplay() : CInfoDisplay(chosenLanguage()) {}

CInfoDisplay::CInfoDisplay(Language language)
    : language_(language), picture_(kRowBytes * kHeight, 0), pictureNumberX_(kPictureLabelX) {
    resetShown();
}

// Texts of the record are views into shown_, valid only until it changes. An empty result makes
// drawShown skip the field.
std::string_view CInfoDisplay::fieldText(int field) const {
    switch (kLayout[field].text) {
    case FieldText::DateLabel:
        return lookupTextIn("date", language_);
    case FieldText::TimeLabel:
        return lookupTextIn("time", language_);
    case FieldText::Date:
        return text(shown_.date);
    case FieldText::Time:
        return text(shown_.time);
    case FieldText::Milliseconds:
        return text(shown_.milliseconds);
    case FieldText::CameraLabel:
        return lookupTextIn("camera", language_);
    case FieldText::PictureLabel:
        return lookupTextIn("picture", language_);
    case FieldText::Camera:
        return text(shown_.camera);
    case FieldText::IndexText:
        return text(shown_.indexText);
    case FieldText::Info:
        return text(shown_.info);
    case FieldText::Marker:
        return text(shown_.marker);
    case FieldText::Modified:
        return shown_.modified ? lookupTextIn("modified", language_) : "";
    case FieldText::Damaged:
        return shown_.damage != PictureDamage::None ? lookupTextIn("damaged", language_) : "";
    }
    return {};
}

CPixelFont* CInfoDisplay::font(int index) const {
    return index >= 0 && index < kFontCount ? fonts_[index] : nullptr;
}

bool CInfoDisplay::setup(const FontLookup& lookup) {
    // Left empty rather than filled with the placeholders, so that a first record equal to the
    // placeholders is still drawn.
    shown_ = PictureInfo{};
    if (!canvas_.createSurface(kWidth, kHeight, kWidth, picture_, 24, 0xFF0000, 0x00FF00, 0x0000FF,
                               false, 0))
        return false;
    bool complete = true;
    for (int index : kLoadOrder) {
        const DisplayFont& wanted = kDisplayFonts[index];
        // Without a lookup of the caller's, the platform's own fonts are used.
        std::span<const uint8_t> resource =
            lookup ? lookup(wanted.resource) : platform::findFont(wanted.resource);
        CPixelFont* loaded = canvas_.loadFont(resource);
        if (!loaded) {
            // The fonts after this one in kLoadOrder are not loaded. The label is still measured
            // below, and the caller learns of the gap from the result.
            complete = false;
            break;
        }
        canvas_.setFontFactor(loaded, wanted.factor);
        fonts_[index] = loaded;
    }
    // The number follows its label at a distance of 8 pixels, whatever the label's length in the
    // chosen language: a label 40 wide puts it at 370 + 40 + 8 = 418.
    pictureNumberX_ = kPictureLabelX +
                      canvas_.measureText(fonts_[7], lookupTextIn("picture", language_), 0).width +
                      8;
    return complete;
}

bool CInfoDisplay::retargetToPicture() {
    return canvas_.retarget(kWidth, kHeight, kWidth, picture_, 0, false);
}

void CInfoDisplay::resetShown() {
    shown_ = PictureInfo{};
    setText(shown_.date, "--.--.--");
    setText(shown_.time, "--:--:--");
    // As large as the field it is meant for, so snprintf cuts a long camera label to what the
    // field can hold.
    char camera[sizeof shown_.camera];
    std::snprintf(camera, sizeof camera, "%s    -", lookupTextIn("camera", language_));
    setText(shown_.camera, camera);
    setText(shown_.indexText, "-");
}

void CInfoDisplay::clearPicture() {
    std::fill(picture_.begin(), picture_.end(), uint8_t{0});
}

bool CInfoDisplay::showPictureInfo(const PictureInfo& record) {
    // False means that the picture is unchanged and the caller has nothing new to show.
    if (sameTexts(record, shown_))
        return false;
    shown_ = record;
    drawShown();
    return true;
}

void CInfoDisplay::drawShown() {
    retargetToPicture();
    // Every field is drawn afresh, so the old texts have to go first; a field that is now empty
    // would otherwise stay visible.
    clearPicture();
    for (int index = 0; index < static_cast<int>(kLayout.size()); ++index) {
        const Field& field = kLayout[index];
        if (fieldText(index).empty())
            continue;
        int x = field.text == FieldText::IndexText ? pictureNumberX_ : field.x;
        canvas_.drawText(fonts_[field.font], x, field.y, field.flags, field.colour,
                         fieldText(index));
    }
}

bool CInfoDisplay::showProgress(int done, int total, std::string_view label) {
    // Refused before anything is drawn; total is a divisor below.
    if (total < 1)
        return false;
    done = std::clamp(done, 0, total);
    // Forgets the record that the bar replaces. Otherwise showing the same record after the
    // progress would count as no change and leave the bar standing.
    resetShown();
    retargetToPicture();
    clearPicture();
    constexpr int labelX = 20, top = 16;
    CPixelFont* labelFont = fonts_[2];
    canvas_.drawText(labelFont, labelX, top, 0, kTextColour, label);
    TextSize size = canvas_.measureText(labelFont, label, 0);
    // A label wider than the display pushes the bar off it; the limit keeps the sums in range.
    size.width = std::min(size.width, kWidth);
    // Multiplied in 64 bits, as done can be any int up to total. For 3 of 8 the bar is 900 / 8 =
    // 112 pixels long and the percentage below is 37, both rounded down.
    int bar = static_cast<int>(static_cast<int64_t>(done) * kBarLength / total);
    // The label starts at x 20, so the bar begins 20 pixels after it. The percentage, at width +
    // 360, stands 20 pixels beyond the end of a full bar.
    int barLeft = size.width + 40;
    canvas_.gradientRect({barLeft, top, barLeft + bar, top + size.height}, kBarTopColour,
                         kBarTopColour, kBarBottomColour, kBarBottomColour);
    // A full bar leaves no rest to fill.
    if (bar != kBarLength)
        canvas_.fillRect(barLeft + bar + 1, top, barLeft + kBarLength, top + size.height,
                         kBarRestColour);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d %%",
                  static_cast<int>(static_cast<int64_t>(done) * 100 / total));
    canvas_.drawText(labelFont, size.width + 360, top, 0, kTextColour, percent);
    return true;
}
