/*
 * Describes the symbols of the panel's buttons as Shape functions in 28 by 28 button pixels and
 * paints them onto round button faces. Small helpers build triangles, arrow heads, open lines and
 * mirror images, and the symbol functions combine these by union, subtraction and intersection.
 * panelButtonImages pairs each symbol with a resource number and a form but draws nothing. The
 * pixels come from drawButton, which takes the symbol and form of one such entry, looks up the
 * colours of the form and paints the layers from back to front. No state is kept between calls.
 */
#include "button_art.h"

#include "panel_art.h"

#include <cmath>
#include <numbers>

namespace button_art {

namespace {

using Points = std::vector<std::pair<double, double>>;
constexpr double kCentre = kSize / 2.0;
constexpr double kDegree = std::numbers::pi / 180;

Shape rect(double left, double top, double right, double bottom) {
    return roundedRect(left, top, right, bottom, 0.6);
}

// A triangle pointing left or right with its tip at tipX, base at baseX, centred on y = 14.
Shape triangle(double tipX, double baseX, double halfHeight) {
    return polygon({{baseX, kCentre - halfHeight}, {tipX, kCentre}, {baseX, kCentre + halfHeight}});
}

// The point (x, y) is the middle of the head's base, and the tip lies length further along (dx,
// dy). The direction is normalised first, so only its ratio counts, but it must not be zero. With
// y growing downwards, (1, -1) points up and right: from (19, 9.2) with length 3.6 the tip lands
// near (21.5, 6.7).
Shape arrowHead(double x, double y, double dx, double dy, double length, double halfWidth) {
    double norm = std::hypot(dx, dy);
    dx /= norm;
    dy /= norm;
    return polygon({{x + dx * length, y + dy * length},
                    {x - dy * halfWidth, y + dx * halfWidth},
                    {x + dy * halfWidth, y - dx * halfWidth}});
}

// Joins neighbouring points with strokes, so n points give n - 1 of them. The line stays open
// unless the caller repeats the first point at the end, as edges does.
Shape polyline(const Points& points, double width) {
    std::vector<Shape> parts;
    // Comparing i + 1 avoids size() - 1, which would wrap round for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        parts.push_back(stroke(points[i].first, points[i].second, points[i + 1].first,
                               points[i + 1].second, width));
    return unite(parts);
}

Shape mirrored(Shape shape) {
    return [shape](double x, double y) { return shape(kSize - x, y); };
}

// The second triangle's tip at 14.4 reaches just into the first one's base at 14.6, so the two
// join. last is the mirror image and follows every change made here.
Shape first() {
    return unite({rect(7.6, 8.8, 9.6, 19.2), triangle(9.9, 14.6, 5.2), triangle(14.4, 19.4, 5.2)});
}
Shape back() {
    return triangle(8.6, 17.4, 5.8);
}
Shape stepBack() {
    return unite({triangle(8.4, 15.6, 5.2), rect(17.2, 8.8, 19.6, 19.2)});
}
Shape stop() {
    return roundedRect(9.4, 9.4, 18.6, 18.6, 1.4);
}
Shape stepForward() {
    return mirrored(stepBack());
}
Shape play() {
    return mirrored(back());
}
Shape last() {
    return mirrored(first());
}

// The glass is open up to 3.5 from the centre. Marks that search and zoom put on the same centre
// reach at most 2.4 out, which keeps them apart from the ring.
Shape magnifier(double cx, double cy) {
    return unite({ring(cx, cy, 3.5, 5.3), stroke(cx + 4.1, cy + 4.1, cx + 7.6, cy + 7.6, 2.6)});
}

// A magnifier with clock hands in its glass: the date and time search.
Shape search() {
    return unite({magnifier(12.4, 12.4), stroke(12.4, 12.4, 12.4, 10.0, 1.2),
                  stroke(12.4, 12.4, 14.3, 12.4, 1.2)});
}

// A funnel over a camera lens dot: the camera filter.
Shape cameraFilter() {
    Shape funnel =
        polygon({{6.8, 8.4}, {21.2, 8.4}, {15.6, 14.2}, {15.6, 20.2}, {12.4, 18.6}, {12.4, 14.2}});
    return subtract(funnel, circle(14, 11.0, 1.3));
}

// A frame of interlaced lines: field or frame view.
Shape fieldFrame() {
    // The inner rectangle is inset by 1.4 on each side, which gives the frame an even thickness.
    // The bars below are 1.2 high with gaps of 1.0.
    Shape frame =
        subtract(roundedRect(6.6, 8.2, 21.4, 19.8, 1.8), roundedRect(8, 9.6, 20, 18.4, 0.8));
    return unite({frame, rect(9.6, 11.2, 18.4, 12.4), rect(9.6, 13.4, 18.4, 14.6),
                  rect(9.6, 15.6, 18.4, 16.8)});
}

// Here x is the middle of the stem, and the flag reaches 2.2 further left.
Shape digitOne(double x) {
    return unite({stroke(x, 9.2, x, 18.8, 2.0), stroke(x, 9.2, x - 2.2, 11.2, 1.8)});
}

Shape oneToOne() {
    return unite(
        {digitOne(9.6), digitOne(19.4), circle(14.2, 11.6, 1.15), circle(14.2, 16.6, 1.15)});
}

// A landscape picture: a frame with hills and a sun.
Shape picture(double left, double top, double right, double bottom) {
    // The frame keeps a border of 1.4 whatever the size of the picture.
    Shape frame = subtract(roundedRect(left, top, right, bottom, 1.6),
                           roundedRect(left + 1.4, top + 1.4, right - 1.4, bottom - 1.4, 0.6));
    // Hills and sun are placed by fractions of the size, so they follow the frame. For
    // pictureAlone w is 15.2 and h is 11.2, which puts the first peak near (12.2, 13.4). The outer
    // corners of the hills use the border width instead, so that they meet the frame.
    double w = right - left, h = bottom - top;
    Shape hills = polygon({{left + 1.4, bottom - 1.4},
                           {left + 0.38 * w, top + 0.45 * h},
                           {left + 0.58 * w, top + 0.7 * h},
                           {left + 0.72 * w, top + 0.55 * h},
                           {right - 1.4, top + 0.78 * h},
                           {right - 1.4, bottom - 1.4}});
    return unite({frame, hills, circle(left + 0.74 * w, top + 0.32 * h, 1.2)});
}

// A star with four long tips and four short inner corners, listed in turn around the centre.
Shape sparkle(double cx, double cy, double radius) {
    Points points;
    for (int i = 0; i < 8; ++i) {
        double r = i % 2 == 0 ? radius : radius * 0.3;
        // Starting at -90 degrees puts the first tip straight up, because y grows downwards. Even
        // steps fall on up, right, down and left, and odd ones on the diagonals with 0.3 of the
        // radius.
        double a = (i * 45 - 90) * kDegree;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(points);
}

Shape pictureAlone() {
    return picture(6.4, 8.4, 21.6, 19.6);
}

// The picture with a sparkle: enter processing.
Shape processing() {
    // The cut-out has radius 5.2 against the sparkle's 4.4, leaving a gap of at least 0.8. All
    // symbols are painted in a single ink, so without it the two would run together.
    return unite(
        {subtract(picture(5.8, 9.6, 19.6, 20.2), circle(19.8, 8.6, 5.2)), sparkle(19.8, 8.6, 4.4)});
}

// The picture with an arrow leaving it: export.
Shape exportPicture() {
    Shape arrow =
        unite({stroke(14.4, 13.8, 19.2, 9.0, 1.9), arrowHead(19.0, 9.2, 1, -1, 3.6, 3.0)});
    // The same arrow, drawn fatter and cut out of the picture: a shaft of 4.6 around one of 1.9
    // leaves 1.35 free on either side. Both must be moved together, and the real arrow is added
    // after the cut.
    Shape clearance =
        unite({stroke(14.4, 13.8, 19.2, 9.0, 4.6), arrowHead(19.0, 9.2, 1, -1, 5.6, 5.2)});
    return unite({subtract(picture(5.8, 9.6, 19.6, 20.2), clearance), arrow});
}

Shape print() {
    // The slot runs down to 19.0, past the body's lower edge at 18.6, so it is open at the bottom.
    // The outgoing paper sits in it with a gap of 1.0 on each side.
    Shape body = subtract(roundedRect(5.8, 11.0, 22.2, 18.6, 2.0), rect(8.6, 15.6, 19.4, 19.0));
    Shape paperIn = rect(9.4, 6.6, 18.6, 10.2);
    // The lines of print are holes in the sheet, since the symbol has no second colour.
    Shape paperOut = subtract(rect(9.6, 16.4, 18.4, 21.8),
                              unite({rect(11, 18.0, 17, 18.7), rect(11, 19.8, 15.5, 20.5)}));
    return unite({body, paperIn, paperOut, circle(19.6, 13.1, 0.8)});
}

Shape eject() {
    return unite({polygon({{7.8, 15.4}, {14, 8.2}, {20.2, 15.4}}), rect(7.8, 17.2, 20.2, 19.6)});
}

// A drop, as painting programs show their softening tools, with a highlight.
Shape blur() {
    // The lower corners of the point lie about 4.9 from the circle's centre, on its edge, so the
    // sides run smoothly into the round part.
    Shape drop = unite({circle(14, 16.4, 4.9), polygon({{14, 7.0}, {18.25, 13.9}, {9.75, 13.9}})});
    return subtract(drop, arc(14, 16.4, 3.0, 1.3, 110 * kDegree, 170 * kDegree));
}

// A shape reduced to its outline.
Shape edges() {
    Points outer{{14, 7.6}, {21.4, 19.8}, {6.6, 19.8}};
    Shape triangleOutline = polyline({outer[0], outer[1], outer[2], outer[0]}, 1.6);
    return unite({triangleOutline, circle(14, 16.2, 1.3)});
}

// Sharp peaks on a base line: one for the first high-pass filter, two for the second.
Shape highPass(int peaks) {
    Points line{{6.2, 18.6}};
    double width = 15.6 / (peaks + 1);
    for (int i = 0; i < peaks; ++i) {
        double x = 6.2 + width * (i + 0.5);
        line.push_back({x + width * 0.15, 18.6});
        line.push_back({x + width * 0.5, 8.6});
        line.push_back({x + width * 0.85, 18.6});
    }
    line.push_back({21.8, 18.6});
    return polyline(line, 1.7);
}

// A ring with its left half filled. The half disc's radius of 5.4 overlaps the ring's inner edge
// at 5.2, so no seam shows between them.
Shape grey() {
    return unite({ring(14, 14, 5.2, 6.8),
                  intersect(circle(14, 14, 5.4), [](double x, double) { return x <= 14; })});
}

Shape apply() {
    return polyline({{8.2, 14.4}, {12.2, 18.4}, {20.0, 9.6}}, 2.5);
}

// A curved arrow turning back to the left.
Shape undoArrow(double cx) {
    double cy = 15.2, r = 5.0;
    double a0 = 200 * kDegree;
    // The head sits on the arc's start at 200 degrees, left of the centre and a little above it.
    // Its direction is the tangent taken backwards, away from the arc, and points down and
    // slightly left.
    double ex = cx + r * std::cos(a0), ey = cy + r * std::sin(a0);
    return unite({arc(cx, cy, r, 2.0, a0, 55 * kDegree),
                  arrowHead(ex, ey, std::sin(a0), -std::cos(a0), 3.6, 3.4)});
}

Shape undo() {
    return undoArrow(14.8);
}

// The arrow back to a bar: taking back every step.
Shape undoAll() {
    // Moving the centre from 14.8 to 16.4 brings the head's left corner to about 8.5, just clear
    // of the bar that ends at 8.4.
    return unite({undoArrow(16.4), rect(6.4, 8.6, 8.4, 19.4)});
}

// Corner marks around a black block: the blackbox tool.
Shape blackbox() {
    double l = 6.8, t = 7.8, r = 21.2, b = 20.2, arm = 3.4, w = 1.4;
    Shape corners = unite({polyline({{l, t + arm}, {l, t}, {l + arm, t}}, w),
                           polyline({{r - arm, t}, {r, t}, {r, t + arm}}, w),
                           polyline({{r, b - arm}, {r, b}, {r - arm, b}}, w),
                           polyline({{l + arm, b}, {l, b}, {l, b - arm}}, w)});
    return unite({corners, roundedRect(10.2, 11.2, 17.8, 16.8, 0.8)});
}

// A magnifier with a plus: the zoom tool.
Shape zoom() {
    return unite({magnifier(12.4, 12.4), stroke(10.4, 12.4, 14.4, 12.4, 1.3),
                  stroke(12.4, 10.4, 12.4, 14.4, 1.3)});
}

Shape cancel() {
    return unite({stroke(9.4, 9.4, 18.6, 18.6, 2.3), stroke(18.6, 9.4, 9.4, 18.6, 2.3)});
}

// The look of one form. gloss and glow are opacities, and zero leaves that layer out; inkShift
// moves the symbol down in pixels.
struct FaceStyle {
    Rgb bezelTop, bezelBottom, faceTop, faceBottom, ink;
    double gloss, glow, inkShift;
};

// The pushed bezel is dark above and light below, the reverse of the normal one, which makes it
// look sunk. Normal leaves the switch for the return at the end, so every path yields a style.
FaceStyle styleOf(Form form) {
    switch (form) {
    case Form::Pushed:
        return {rgb(0x15181D), rgb(0x8C95A3), rgb(0x14171C), rgb(0x2C313A),
                rgb(0x55CCFF), 0.0,           0.55,          0.5};
    case Form::Disabled:
        return {rgb(0x474C56), rgb(0x2A2E35), rgb(0x30343C), rgb(0x2A2E35),
                rgb(0x626974), 0.0,           0.0,           0.0};
    case Form::Normal:
        break;
    }
    return {rgb(0x9AA3B1), rgb(0x1A1D23), rgb(0x4A515F), rgb(0x1D2027),
            rgb(0xE8EDF4), 0.16,          0.0,           0.0};
}

} // namespace

RasterImage drawButton(const Shape& symbol, Form form) {
    FaceStyle style = styleOf(form);
    RasterImage button(kSize, kSize);
    // Button rows are moved to panel rows here, so the ground matches the panel only when the
    // image is placed at kButtonRowY.
    button.paintAll(
        [](double, double y) { return panel_art::buttonGround(panel_art::kButtonRowY + y); });
    Shape outer = circle(kCentre, kCentre, 12.9);
    Shape face = circle(kCentre, kCentre, 11.3);
    // The shadow has to come before the bezel, which then covers all of it but the soft rim that
    // shows below.
    button.blend(button.cover(outer).softened(1.0).shifted(0, 1), solid(rgb(0x000000)), 0.55);
    button.fill(outer, vertical(1, style.bezelTop, 27, style.bezelBottom));
    button.fill(face, vertical(2.7, style.faceTop, 25.3, style.faceBottom));
    // The gloss is the part of the face inside a circle around y = 0.6, so it ends at y = 14.2 on
    // the middle line.
    if (style.gloss > 0)
        button.fill(intersect(face, circle(kCentre, 0.6, 13.6)), solid(rgb(0xFFFFFF)), style.gloss);
    // The clip comes after the shift, so a pushed symbol stays 0.7 inside the face's edge as well.
    Shape ink = intersect(translate(symbol, 0, style.inkShift), circle(kCentre, kCentre, 10.6));
    // One coverage serves the glow or shadow and the ink, which keeps them aligned. The ink goes
    // on last and stays crisp; a disabled button gets neither effect.
    Coverage inkCover = button.cover(ink, 8);
    if (style.glow > 0)
        button.blend(inkCover.softened(1.6), solid(style.ink), style.glow);
    else if (form == Form::Normal)
        button.blend(inkCover.shifted(0, 1), solid(rgb(0x000000)), 0.5);
    button.blend(inkCover, solid(style.ink));
    return button;
}

// The 24 rows give 48 normal and pushed images and 10 disabled ones; with the three added singly
// the list has 61 entries.
std::vector<ButtonImageSpec> panelButtonImages() {
    // A disabled number of 0 means that the button has no such image of its own. The pushed number
    // can't be derived from the normal one: compare 135 and 136 with 201 and 200.
    struct Button {
        int normal, pushed, disabled;
        const char* name;
        Shape symbol;
    };
    const Button buttons[] = {
        {135, 136, 155, "first", first()},
        {139, 140, 157, "back", back()},
        {141, 142, 158, "step_back", stepBack()},
        {143, 144, 159, "stop", stop()},
        {145, 146, 160, "step", stepForward()},
        {147, 148, 161, "play", play()},
        {151, 152, 163, "last", last()},
        {195, 197, 0, "search", search()},
        {201, 200, 0, "camera_filter", cameraFilter()},
        {172, 173, 167, "field_frame", fieldFrame()},
        {168, 169, 165, "one_to_one", oneToOne()},
        {232, 224, 0, "processing", processing()},
        {170, 171, 0, "export", exportPicture()},
        {193, 194, 0, "print", print()},
        {153, 154, 164, "eject", eject()},
        {233, 225, 0, "blur", blur()},
        {226, 227, 0, "edges", edges()},
        {228, 229, 0, "highpass1", highPass(1)},
        {230, 231, 0, "highpass2", highPass(2)},
        {214, 215, 0, "grey", grey()},
        {217, 218, 0, "apply", apply()},
        {220, 221, 0, "undo", undo()},
        {222, 207, 0, "undo_all", undoAll()},
        {208, 209, 0, "leave_processing", cancel()},
    };
    std::vector<ButtonImageSpec> images;
    // The names are string literals, so the pointers stored in the list stay valid after this
    // table is gone.
    for (const Button& b : buttons) {
        images.push_back({b.normal, b.name, Form::Normal, b.symbol});
        images.push_back({b.pushed, b.name, Form::Pushed, b.symbol});
        if (b.disabled != 0)
            images.push_back({b.disabled, b.name, Form::Disabled, b.symbol});
    }
    // Processing and export share one disabled image: the picture without its mark.
    images.push_back({166, "picture", Form::Disabled, pictureAlone()});
    // The tool button shows the tool it selects: blackbox released, zoom latched.
    images.push_back({236, "blackbox_tool", Form::Normal, blackbox()});
    // A table row gives the same symbol to all its forms, so these two are added by hand.
    images.push_back({235, "zoom_tool", Form::Pushed, zoom()});
    return images;
}

} // namespace button_art
