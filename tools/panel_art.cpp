#include "panel_art.h"

#include <cmath>

namespace panel_art {

namespace {

// Graphite body, a near-black title strip, a brushed silver band behind the slider labels and
// a silver plate behind the caption.
const Rgb kBodyTop = rgb(0x343943), kBodyBottom = rgb(0x1F2329);
const Rgb kTitleTop = rgb(0x0E1014), kTitleBottom = rgb(0x1B1F26);
const Rgb kSilverTop = rgb(0xD9DDE3), kSilverBottom = rgb(0xA9AFB9);
const Rgb kAccent = rgb(0x3FB8F0);
constexpr int kTitleBottomY = 22;
// The label band holds the labels drawn at kLabelY with a little room above and below.
constexpr double kLabelBandTop = panel_layout::kLabelY - 1, kLabelBandBottom = kLabelBandTop + 14;
// The groove of the button row: darker than the body around it.
constexpr double kGrooveShade = 0.22;

// A faint brushed grain that depends on the row only.
double grain(double y) {
    double row = std::floor(y);
    double n = std::sin(row * 12.9898) * 43758.5453;
    return (n - std::floor(n) - 0.5) * 2.2;
}

Rgb grained(Rgb colour, double y) {
    double g = grain(y);
    return {colour.r + g, colour.g + g, colour.b + g};
}

// Replaces every pixel outside the content by the key colour, exactly.
void keyOutside(RasterImage& image, const Coverage& content, uint32_t key) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (content.at(x, y) <= 0)
                image.at(x, y) = rgb(key);
}

} // namespace

Rgb buttonGround(double y) {
    return mix(bodyColour(y), rgb(0x000000), kGrooveShade);
}

Rgb bodyColour(double y) {
    if (y < kTitleBottomY)
        return mix(kTitleTop, kTitleBottom, y / kTitleBottomY);
    if (y >= kLabelBandTop && y < kLabelBandBottom)
        return grained(mix(kSilverTop, kSilverBottom,
                           (y - kLabelBandTop) / (kLabelBandBottom - kLabelBandTop)),
                       y);
    return grained(mix(kBodyTop, kBodyBottom, (y - kTitleBottomY) / (kSkinHeight - kTitleBottomY)),
                   y);
}

RasterImage drawSkin() {
    RasterImage skin(kSkinWidth, kSkinHeight);
    skin.paintAll([](double, double y) { return bodyColour(y); });
    auto line = [&](double y, Rgb colour, double opacity, double left = 0,
                    double right = kSkinWidth) {
        skin.fill(roundedRect(left, y, right, y + 1, 0), solid(colour), opacity);
    };
    // Edges of the title strip and of the label band.
    line(kTitleBottomY - 1, rgb(0x000000), 0.8);
    line(kTitleBottomY, rgb(0x5A6170), 0.7);
    skin.fill(
        roundedRect(0, kTitleBottomY - 1, kSkinWidth, kTitleBottomY, 0),
        [](double x, double) {
            double t = std::exp(-std::pow((x - 140) / 150, 2));
            return mix(rgb(0x000000), kAccent, t);
        },
        0.9);
    line(kLabelBandTop - 1, rgb(0x0B0D10), 0.7);
    line(kLabelBandTop, rgb(0xF4F6F9), 0.8);
    line(kLabelBandBottom - 1, rgb(0x6E7580), 0.6);
    line(kLabelBandBottom, rgb(0x0B0D10), 0.55);

    // Small emblem left of the title: a lens ring with a play mark.
    skin.fill(ring(15, 10.5, 5.2, 7.3), vertical(3, rgb(0x7FD4FF), 18, rgb(0x1F7FB8)));
    skin.fill(polygon({{13, 7.2}, {19, 10.5}, {13, 13.8}}), solid(rgb(0xD8E6F2)));

    // The display's bezel: a recessed dark frame around its black area.
    const double left = panel_layout::kDisplayLeft, top = panel_layout::kDisplayTop,
                 right = panel_layout::kDisplayRight, bottom = panel_layout::kDisplayBottom;
    Shape bezel = roundedRect(left - 5, top - 5, right + 5, bottom + 5, 6);
    skin.blend(skin.cover(bezel, 4).softened(2.0).shifted(0, 1), solid(rgb(0x000000)), 0.45);
    skin.fill(bezel, vertical(top - 5, rgb(0x0A0B0E), bottom + 5, rgb(0x1C2027)));
    skin.fill(subtract(bezel, roundedRect(left - 5, top - 5, right + 5, bottom + 4, 6)),
              solid(rgb(0x59606C)), 0.9);
    skin.fill(roundedRect(left - 1, top - 1, right + 1, bottom + 1, 2), solid(rgb(0x000000)));
    // A faint reflection just above the glass.
    skin.fill(roundedRect(left, top - 1, right, top, 0), solid(rgb(0x2A3038)), 0.8);

    // The button row sits in a shallow groove.
    Shape groove = roundedRect(42, kButtonRowY - 3.5, 582, kButtonRowY + 31.5, 17.5);
    skin.fill(groove, [](double, double y) { return buttonGround(y); });
    skin.fill(subtract(groove, translate(groove, 0, 1.2)), solid(rgb(0x000000)), 0.45);
    skin.fill(subtract(groove, translate(groove, 0, -1.2)), solid(rgb(0x6A7280)), 0.45);

    // The caption's silver plate with a little room around the caption.
    Shape plate = roundedRect(panel_layout::kCaptionLeft - 4, panel_layout::kCaptionTop - 2.5,
                              panel_layout::kCaptionRight + 2, panel_layout::kCaptionBottom + 1, 3);
    skin.fill(plate, vertical(panel_layout::kCaptionTop - 3, kSilverTop,
                              panel_layout::kCaptionBottom + 1, kSilverBottom));
    skin.fill(subtract(plate, translate(plate, 0, 1)), solid(rgb(0xF8F9FB)), 0.7);
    skin.fill(subtract(plate, translate(plate, 0, -1)), solid(rgb(0x3A3F47)), 0.6);

    // Window edge: a dark outline with a light inner line at the top and left.
    Shape frame = subtract(roundedRect(0, 0, kSkinWidth, kSkinHeight, 0),
                           roundedRect(1, 1, kSkinWidth - 1, kSkinHeight - 1, 0));
    skin.fill(frame, solid(rgb(0x050608)));
    skin.fill(subtract(roundedRect(1, kTitleBottomY + 1, kSkinWidth - 1, kSkinHeight - 1, 0),
                       roundedRect(2, kTitleBottomY + 2, kSkinWidth - 2, kSkinHeight - 2, 0)),
              solid(rgb(0x4A505B)), 0.35);
    return skin;
}

namespace {

Shape trackLip(int width) {
    return roundedRect(2, 6, width - 2, 13, 3.5);
}

// Scale marks above the groove, every markStep pixels from the thumb's first rest.
Shape trackMarks(int width, int markStep) {
    std::vector<Shape> marks;
    for (int x = kThumbWidth / 2; x <= width - kThumbWidth / 2; x += markStep)
        marks.push_back(roundedRect(x, 1.5, x + 1, 3, 0));
    return unite(marks);
}

Shape thumbOutline() {
    return roundedRect(0.5, 0, kThumbWidth - 0.5, kThumbHeight, 4);
}

} // namespace

Coverage sliderTrackContent(int width, int markStep) {
    return RasterImage(width, kSliderHeight)
        .cover(unite({trackLip(width), trackMarks(width, markStep)}));
}

Coverage sliderThumbContent() {
    return RasterImage(kThumbWidth, kThumbHeight).cover(thumbOutline());
}

RasterImage drawSliderTrack(int width, int markStep) {
    RasterImage track(width, kSliderHeight);
    track.paintAll([](double, double y) { return bodyColour(kSliderY + y); });
    // A dark groove with a lit lower lip; everything else is keyed out.
    Shape lip = trackLip(width);
    Shape groove = roundedRect(2, 5.5, width - 2, 12, 3.2);
    track.fill(lip, solid(rgb(0x5E6572)), 0.9);
    track.fill(groove, vertical(5.5, rgb(0x050607), 12, rgb(0x1A1D23)));
    track.fill(subtract(groove, translate(groove, 0, 1.2)), solid(rgb(0x000000)), 0.8);
    track.fill(trackMarks(width, markStep), solid(rgb(0x69707C)), 0.7);
    keyOutside(track, sliderTrackContent(width, markStep), kTrackKey);
    return track;
}

RasterImage drawSliderThumb() {
    RasterImage thumb(kThumbWidth, kThumbHeight);
    thumb.paintAll([](double, double y) { return bodyColour(kSliderY + 2 + y); });
    Shape outline = thumbOutline();
    Shape face = roundedRect(1.5, 1, kThumbWidth - 1.5, kThumbHeight - 1, 3);
    thumb.fill(outline, solid(rgb(0x0A0B0D)));
    thumb.fill(face, vertical(1, rgb(0xEEF1F5), kThumbHeight - 1, rgb(0x959CA8)));
    thumb.fill(roundedRect(2.5, 1.5, kThumbWidth - 2.5, 6, 2), solid(rgb(0xFFFFFF)), 0.35);
    // Grip: three grooves in the middle with an accent line in the centre.
    for (double x : {8.0, 14.0})
        thumb.fill(roundedRect(x, 3.5, x + 1, kThumbHeight - 3.5, 0.5), solid(rgb(0x4B515B)), 0.8);
    thumb.fill(roundedRect(11, 3, 12, kThumbHeight - 3, 0.5), solid(kAccent));
    keyOutside(thumb, sliderThumbContent(), kThumbKey);
    return thumb;
}

} // namespace panel_art
