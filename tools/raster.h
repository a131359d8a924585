// A small supersampling rasteriser for the resource generators: shapes are inside tests in
// pixel coordinates (pixel (x, y) covers x ... x + 1), painted with colour functions and
// blended over an RGB picture by their coverage, optionally softened for shadows and glows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb(uint32_t hex);
Rgb mix(Rgb a, Rgb b, double t);

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Rgb(double x, double y)>;

// Shapes.
Shape circle(double cx, double cy, double radius);
Shape ring(double cx, double cy, double inner, double outer);
Shape roundedRect(double left, double top, double right, double bottom, double radius);
Shape polygon(std::vector<std::pair<double, double>> points); // non-zero winding
// A line of the given width with round ends.
Shape stroke(double x0, double y0, double x1, double y1, double width);
// An arc of a circle of the given width, from angle a0 to a1 (radians, y pointing down,
// counted clockwise on screen), with square ends.
Shape arc(double cx, double cy, double radius, double width, double a0, double a1);
Shape unite(std::vector<Shape> shapes);
Shape subtract(Shape shape, Shape hole);
Shape intersect(Shape a, Shape b);
Shape translate(Shape shape, double dx, double dy);
// The shape scaled by factor about (cx, cy).
Shape scale(Shape shape, double cx, double cy, double factor);

// Paints.
Paint solid(Rgb colour);
// From top colour at y0 to bottom colour at y1, constant outside.
Paint vertical(double y0, Rgb top, double y1, Rgb bottom);
Paint radial(double cx, double cy, double radius, Rgb inner, Rgb outer);

// Per-pixel coverage of a shape, 0 ... 1.
struct Coverage {
    int width = 0, height = 0;
    std::vector<double> value;
    double at(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
    // A box blur repeated three times, close to a Gaussian of this radius in pixels.
    Coverage softened(double radius) const;
    Coverage shifted(int dx, int dy) const;
};

class RasterImage {
public:
    RasterImage(int width, int height, Rgb ground = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgb& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Coverage with samples x samples points in every pixel.
    Coverage cover(const Shape& shape, int samples = 6) const;
    void fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
    void blend(const Coverage& coverage, const Paint& paint, double opacity = 1.0);
    // Fills every pixel with the paint.
    void paintAll(const Paint& paint);

    // Blue, green, red bytes, rows top first, 3 x width apart.
    std::vector<uint8_t> toBgr() const;

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};
