/*
 * Turns shapes, given as yes-or-no tests of a point, into pixel pictures. The shape and paint
 * builders return closures that hold their parameters and operands by value, so nothing is
 * computed until a picture samples them. RasterImage::cover turns a shape into a fraction per
 * pixel, softened and shifted derive changed copies of those fractions, and blend mixes a paint
 * into the picture by them. Colours stay doubles through all blends and are rounded just once, in
 * toBgr.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Takes 0xRRGGBB: 0x204060 gives 32, 64, 96.
Rgb rgb(uint32_t hex) {
    return {static_cast<double>(hex >> 16 & 0xFF), static_cast<double>(hex >> 8 & 0xFF),
            static_cast<double>(hex & 0xFF)};
}

// t is not limited here; the gradients and blend clamp it first. 100 to 200 at 0.25 gives 125.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Shape circle(double cx, double cy, double radius) {
    return [=](double x, double y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

Shape roundedRect(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom)
            return false;
        // Finds the nearest point of the inner rectangle spanned by the corner centres, so the
        // distance test rounds the corners. With left and top 0 and radius 4, point (1, 1) is
        // measured from (4, 4): 18 > 16, outside. std::clamp needs ordered bounds, so the radius
        // may be at most half the shorter side.
        double cx = std::clamp(x, left + radius, right - radius);
        double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        int winding = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            auto [x0, y0] = points[i];
            // The modulo closes the outline from the last point to the first.
            auto [x1, y1] = points[(i + 1) % points.size()];
            double side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
            // Each edge owns its upper end but not its lower one, so a vertex level with the point
            // is not counted twice and horizontal edges never count. The sign of side keeps just
            // edges to the right: for (0, 0) to (0, 10), point (-2, 5) gives 20 and counts, (2, 5)
            // gives -20 and does not.
            if (y0 <= y && y1 > y && side > 0)
                ++winding;
            else if (y0 > y && y1 <= y && side < 0)
                --winding;
        }
        return winding != 0;
    };
}

Shape stroke(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        double dx = x1 - x0, dy = y1 - y0;
        double length2 = dx * dx + dy * dy;
        // Position of the nearest point along the line. Clamping it to the ends makes them round;
        // a line of no length becomes a dot instead of dividing by zero.
        double t =
            length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
        double px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

Shape arc(double cx, double cy, double radius, double width, double a0, double a1) {
    return [=](double x, double y) {
        double d = std::hypot(x - cx, y - cy);
        if (std::fabs(d - radius) > width / 2)
            return false;
        double angle = std::atan2(y - cy, x - cx);
        double turn = 2 * std::numbers::pi;
        // fmod keeps the sign of its first argument, so four turns are added to make it positive
        // for ordinary angles. From 270 to 90 degrees the sweep is 180; a point at 0 degrees lies
        // 90 into it, inside.
        double from = std::fmod(angle - a0 + 4 * turn, turn);
        return from <= std::fmod(a1 - a0 + 4 * turn, turn);
    };
}

Shape unite(std::vector<Shape> shapes) {
    // An empty list covers nothing.
    return [shapes = std::move(shapes)](double x, double y) {
        return std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s(x, y); });
    };
}

Shape subtract(Shape shape, Shape hole) {
    return [=](double x, double y) { return shape(x, y) && !hole(x, y); };
}

Shape intersect(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Shape translate(Shape shape, double dx, double dy) {
    // Moving the shape by dx means testing the point moved back by dx; scale inverts its mapping
    // likewise.
    return [=](double x, double y) { return shape(x - dx, y - dy); };
}

Shape scale(Shape shape, double cx, double cy, double factor) {
    return
        [=](double x, double y) { return shape(cx + (x - cx) / factor, cy + (y - cy) / factor); };
}

Paint solid(Rgb colour) {
    return [=](double, double) { return colour; };
}

Paint vertical(double y0, Rgb top, double y1, Rgb bottom) {
    // y0 and y1 must differ, as their distance is the divisor.
    return [=](double, double y) {
        return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0));
    };
}

Paint radial(double cx, double cy, double radius, Rgb inner, Rgb outer) {
    return [=](double x, double y) {
        return mix(inner, outer, std::clamp(std::hypot(x - cx, y - cy) / radius, 0.0, 1.0));
    };
}

namespace {

// One pass of a horizontal or vertical box blur of the given half width.
std::vector<double> boxBlur(const std::vector<double>& in, int width, int height, int half,
                            bool horizontal) {
    std::vector<double> out(in.size());
    // length runs along the blur and lines across it, so one loop serves both directions.
    int length = horizontal ? width : height, lines = horizontal ? height : width;
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < length; ++i) {
            double sum = 0;
            for (int k = i - half; k <= i + half; ++k) {
                if (k < 0 || k >= length)
                    continue;
                int x = horizontal ? k : line, y = horizontal ? line : k;
                sum += in[static_cast<size_t>(y) * width + x];
            }
            int x = horizontal ? i : line, y = horizontal ? line : i;
            // Neighbours outside the picture count as 0 but stay in the divisor, so coverage fades
            // at the border: with half 1, an edge pixel among ones gets 2/3.
            out[static_cast<size_t>(y) * width + x] = sum / (2 * half + 1);
        }
    return out;
}

} // namespace

Coverage Coverage::softened(double radius) const {
    Coverage out = *this;
    // Radius 6 gives 3.46, rounded to 3, a window of 7 pixels. The minimum of 1 means that even
    // radius 0 softens a little.
    int half = std::max(1, static_cast<int>(std::lround(radius / std::sqrt(3.0))));
    for (int pass = 0; pass < 3; ++pass) {
        out.value = boxBlur(out.value, width, height, half, true);
        out.value = boxBlur(out.value, width, height, half, false);
    }
    return out;
}

Coverage Coverage::shifted(int dx, int dy) const {
    Coverage out{width, height, std::vector<double>(value.size(), 0.0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Looks up where each pixel comes from: with dx 3, column 5 reads column 2. Uncovered
            // pixels stay 0, and what leaves the picture is lost.
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                out.value[static_cast<size_t>(y) * width + x] = at(sx, sy);
        }
    return out;
}

RasterImage::RasterImage(int width, int height, Rgb ground)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, ground) {}

Coverage RasterImage::cover(const Shape& shape, int samples) const {
    Coverage coverage{width_, height_, std::vector<double>(pixels_.size(), 0.0)};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Counts sample points at the centres of a grid in the pixel; 18 hits of 36 give 0.5.
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    hits += shape(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
            coverage.value[static_cast<size_t>(y) * width_ + x] =
                static_cast<double>(hits) / (samples * samples);
        }
    return coverage;
}

void RasterImage::fill(const Shape& shape, const Paint& paint, double opacity) {
    blend(cover(shape), paint, opacity);
}

void RasterImage::blend(const Coverage& coverage, const Paint& paint, double opacity) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // The coverage must have this picture's size. Clamping lets an opacity above 1
            // strengthen soft edges: 0.4 at opacity 2 gives 0.8.
            double alpha = std::clamp(coverage.at(x, y) * opacity, 0.0, 1.0);
            if (alpha > 0)
                at(x, y) = mix(at(x, y), paint(x + 0.5, y + 0.5), alpha);
        }
}

void RasterImage::paintAll(const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            at(x, y) = paint(x + 0.5, y + 0.5);
}

std::vector<uint8_t> RasterImage::toBgr() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 3);
    // Limits the value before the cast, which could not hold anything outside 0 to 255.
    auto byte = [](double v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    for (const Rgb& p : pixels_)
        bytes.insert(bytes.end(), {byte(p.b), byte(p.g), byte(p.r)});
    return bytes;
}
