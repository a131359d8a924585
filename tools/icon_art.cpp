/*
 * Draws two icons as stacks of painted layers, at any pixel size, from coordinates on a 64-unit
 * square. Each drawing function makes an IconPainter, fills its layers from back to front and
 * moves the finished icon out. The first layer decides the alpha for good and later ones change
 * only colour, so it has to be the whole silhouette: whatever is painted beyond it stays
 * transparent.
 */
#include "icon_art.h"

#include <algorithm>
#include <cmath>

namespace icon_art {

namespace {

// Icons are designed on a 64-unit square and drawn at any size.
constexpr double kDesign = 64;

// Maps a pixel position back to design units. At 32 pixels the factor is 0.5, so pixel position 10
// asks the shape at 20.
Shape atSize(const Shape& shape, double factor) {
    return [shape, factor](double x, double y) { return shape(x / factor, y / factor); };
}

// Scales the paint like the shape, so that gradient positions can be given in design units too.
Paint atSize(const Paint& paint, double factor) {
    return [paint, factor](double x, double y) { return paint(x / factor, y / factor); };
}

// Draws layers in design units; the first layer's outline gives the alpha.
struct IconPainter {
    // kDesign is a double, so the factor keeps its fraction: 16 pixels give 0.25. The flag first
    // holds until the first fill.
    int size;
    double factor;
    Icon icon;
    bool first = true;

    explicit IconPainter(int pixels)
        : size(pixels), factor(pixels / kDesign), icon{RasterImage(pixels, pixels), {}} {}

    void fill(const Shape& shape, const Paint& paint, double opacity = 1.0) {
        Shape scaled = atSize(shape, factor);
        Coverage coverage = icon.colour.cover(scaled, 8);
        // Runs once per icon, which keeps alpha at one byte a pixel. Opacity goes into the alpha
        // here, not into the colour; a cover of 0.5 becomes 128.
        if (first) {
            // Partly covered edge pixels take the layer's colour, their cover becomes alpha.
            icon.colour.paintAll(atSize(paint, factor));
            for (double value : coverage.value)
                icon.alpha.push_back(
                    static_cast<uint8_t>(std::lround(std::clamp(value * opacity, 0.0, 1.0) * 255)));
            first = false;
            return;
        }
        icon.colour.blend(coverage, atSize(paint, factor), opacity);
    }
};

} // namespace

Icon drawProgramIcon(int size) {
    IconPainter p(size);
    Shape tile = roundedRect(3, 3, 61, 61, 13);
    p.fill(tile, vertical(3, rgb(0x3C424D), 61, rgb(0x15181D)));
    // Taking the inset tile away leaves a dark rim 1.5 units wide.
    p.fill(subtract(tile, roundedRect(4.5, 4.5, 59.5, 59.5, 11.5)), solid(rgb(0x07080A)), 0.9);
    // Two equal outlines, one starting 1.5 lower, differ only along the top, which leaves a thin
    // light edge there.
    p.fill(subtract(roundedRect(4.5, 4.5, 59.5, 59.5, 11.5), roundedRect(4.5, 6, 59.5, 59.5, 11.5)),
           solid(rgb(0x6C7482)), 0.8);
    // The lens: a bright ring around dark glass with a play mark.
    p.fill(circle(32, 33, 21), solid(rgb(0x000000)), 0.35);
    p.fill(ring(32, 32, 13.5, 20), vertical(12, rgb(0x9BE4FF), 52, rgb(0x1672B0)));
    // The glass has the ring's inner radius and fills its opening exactly.
    p.fill(circle(32, 32, 13.5), radial(28, 27, 16, rgb(0x1D2530), rgb(0x050608)));
    p.fill(polygon({{27, 23.5}, {42, 32}, {27, 40.5}}), solid(rgb(0xF2F6FA)));
    p.fill(arc(32, 32, 16.8, 2.2, 200 * 3.14159265 / 180, 250 * 3.14159265 / 180),
           solid(rgb(0xFFFFFF)), 0.55);
    // The recording light.
    p.fill(circle(50, 14, 4.2), radial(49, 13, 4.5, rgb(0xFF8A80), rgb(0xD92B2B)));
    // A member of a local object is not moved by a plain return, so std::move saves copying the
    // pixels.
    return std::move(p.icon);
}

Icon drawCameraIcon(int size) {
    IconPainter p(size);
    // Silhouette first: wall plate, arm, body and hood together.
    Shape plate = roundedRect(5, 34, 15, 58, 2.5);
    Shape arm = unite({stroke(10, 46, 28, 46, 5), stroke(28, 46, 28, 34, 5)});
    Shape body = polygon({{8, 17}, {50, 10}, {53, 28}, {11, 35}});
    Shape hood = polygon({{5, 13}, {54, 5}, {55, 10}, {6, 18}});
    Shape lens = circle(53, 19.5, 7);
    // This dark colour remains visible as the outline, because the layers that follow are drawn
    // smaller: the arm is 2.4 wide on 5, the lens 5.6 in radius on 7.
    p.fill(unite({plate, arm, body, hood, lens}), solid(rgb(0x1C2026)));
    p.fill(roundedRect(6.5, 35.5, 13.5, 56.5, 1.5), vertical(34, rgb(0xB8BFC9), 58, rgb(0x7E8692)));
    p.fill(unite({stroke(10, 46, 28, 46, 2.4), stroke(28, 46, 28, 33, 2.4)}), solid(rgb(0x8D95A1)));
    p.fill(polygon({{10, 18.5}, {49, 12}, {51.5, 27}, {12.5, 33.5}}),
           vertical(12, rgb(0xF1F4F8), 34, rgb(0x9EA6B3)));
    p.fill(polygon({{7, 14}, {52.5, 6.5}, {53, 8.8}, {7.5, 16.3}}), solid(rgb(0x606875)));
    p.fill(circle(53, 19.5, 5.6), radial(51, 17.5, 6.5, rgb(0x2A3340), rgb(0x050608)));
    p.fill(circle(51.2, 17.6, 1.8), solid(rgb(0x7FD4FF)), 0.9);
    p.fill(circle(18, 22, 1.8), solid(rgb(0xE23B3B)));
    return std::move(p.icon);
}

} // namespace icon_art
