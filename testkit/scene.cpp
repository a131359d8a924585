#include "testkit/scene.h"

#include "testkit/material_kernels.h"
#include "testkit/scene_hash.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace testkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Brightness of the fine-detail patch at (u, v) inside it (both 0..1): stripes of 1, 2 and 4
// pixels, a checker board, a zone plate and a pattern of waves side by side. The waves are
// sin(0.9 y + 0.3 frame) sin(0.45 x), of which the caller gives the two factors.
double detail(int x, int y, double u, double v, int frame, double rowWave, double columnWave) {
    const int part = std::min(3, static_cast<int>(u * 4));
    switch (part) {
    case 0: {
        const int period = v < 0.33 ? 1 : (v < 0.66 ? 2 : 4);
        return ((x / period) % 2 == 0) ? 230 : 30;
    }
    case 1:
        return (((x + frame) / 3 + y / 3) % 2 == 0) ? 210 : 50;
    case 2: {
        const double du = (u - 0.625) * 8;
        const double dv = v - 0.5;
        return 128 + 100 * std::cos(60 * (du * du + dv * dv) + 0.2 * frame);
    }
    default:
        return 128 + 90 * rowWave * columnWave;
    }
}

// Smooth noise of one octave: hashed lattice values at `cell` pixel spacing, blended with a
// smoothstep, in -1..1.
double valueNoise(double x, double y, int cell, uint32_t seed) {
    const double u = x / cell;
    const double v = y / cell;
    const int x0 = static_cast<int>(std::floor(u));
    const int y0 = static_cast<int>(std::floor(v));
    const double fu = u - x0;
    const double fv = v - y0;
    const auto lattice = [seed](int i, int j) {
        return sceneHash(static_cast<uint32_t>(i), static_cast<uint32_t>(j), seed) / 2147483647.5 -
               1;
    };
    const double su = fu * fu * (3 - 2 * fu);
    const double sv = fv * fv * (3 - 2 * fv);
    const double top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * su;
    const double bottom =
        lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * su;
    return top + (bottom - top) * sv;
}

// Texture of several octaves, from coarse to a few pixels, in about -1..1.
double texture(double x, double y, uint32_t seed) {
    return 0.4 * valueNoise(x, y, 32, seed) + 0.3 * valueNoise(x, y, 9, seed + 1) +
           0.4 * valueNoise(x, y, 2, seed + 2);
}

// The detailed scene at one pixel: sky, a row of buildings with windows and brick texture,
// textured ground, a car that moves from left to right. Noise is added by the caller.
Colour detailedPixel(int x, int y, int width, int height, int frameNumber) {
    const double horizon = height * 0.42;
    if (y >= horizon) {
        // Ground: asphalt with grain and lane markings.
        const double grain = texture(x, y, 11);
        Colour c = {105 + 60 * grain, 102 + 60 * grain, 98 + 58 * grain};
        const bool marking = (x / 60) % 2 == 0 && std::abs(y - height * 0.8) < 3;
        if (marking) {
            c = {225, 220, 200};
        }
        const int carX = (frameNumber * 7) % (width + 200) - 200;
        const int carTop = static_cast<int>(height * 0.62);
        if (x >= carX && x < carX + 180 && y >= carTop && y < carTop + 70) {
            const bool glass = y < carTop + 28 && x > carX + 30 && x < carX + 150;
            c = glass ? Colour{40 + 20 * grain, 60 + 20 * grain, 80 + 20 * grain}
                      : Colour{170 + 30 * grain, 25, 30};
        }
        return c;
    }
    // Buildings of varying height and colour, each 70 to 130 pixels wide.
    const int building = x / 97;
    const uint32_t h = sceneHash(static_cast<uint32_t>(building), 7, 3);
    const double roof = horizon * (0.15 + 0.5 * (h % 100) / 100.0);
    if (y < roof) {
        const double cloud = texture(x + frameNumber, y, 5);
        return {120 + 30 * cloud, 160 + 30 * cloud, 215 + 20 * cloud};
    }
    const double brick = texture(x, y, 17 + building);
    const Colour wall = {90 + (h >> 8) % 120 + 60 * brick, 80 + (h >> 16) % 90 + 60 * brick,
                         70 + (h >> 24) % 80 + 60 * brick};
    // Mortar lines every 6 rows, bricks offset on alternate courses.
    const int course = y / 6;
    const bool mortar = y % 6 == 0 || (x + (course % 2) * 8) % 16 == 0;
    const int wx = x % 97;
    const int wy = static_cast<int>(y - roof) % 40;
    if (wx > 12 && wx < 40 && wy > 8 && wy < 32) {
        const double pane = texture(x, y, 29);
        return {50 + 60 * pane, 60 + 60 * pane, 70 + 50 * pane};
    }
    return mortar ? Colour{wall.r * 0.6 + 70, wall.g * 0.6 + 70, wall.b * 0.6 + 70} : wall;
}

} // namespace

SceneFrame renderScene(int frameNumber, int width, int height, SceneStyle style) {
    SceneFrame frame;
    renderScene(frame, frameNumber, width, height, style);
    return frame;
}

void renderScene(SceneFrame& frame, int frameNumber, int width, int height, SceneStyle style) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("scene size must be positive");
    }
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(static_cast<size_t>(width) * height * 3);

    const double t = frameNumber;
    const Colour topLeft = {40 + 30 * std::sin(t * 0.05), 70, 150};
    const Colour topRight = {200, 120 + 40 * std::sin(t * 0.03), 60};
    const Colour bottomLeft = {20, 140, 90 + 50 * std::cos(t * 0.04)};
    const Colour bottomRight = {230, 220, 200};
    // The disc follows a slow figure of eight, the bar sweeps from left to right.
    const double discX = width * (0.5 + 0.3 * std::sin(t * 2 * kPi / 240));
    const double discY = height * (0.5 + 0.25 * std::sin(t * 4 * kPi / 240));
    const double discRadius = std::min(width, height) * 0.18;
    const Colour discColour = {235, 200, 40};
    const double discReach = (discRadius + 7) * (discRadius + 7);
    const int barX = static_cast<int>(std::fmod(t * 6, width + 80.0)) - 80;
    const int barTop = height * 3 / 4;
    const int barBottom = barTop + height / 12;
    const int patchLeft = width / 10;
    const int patchTop = height / 10;
    const int patchWidth = width * 3 / 10;
    const int patchHeight = height / 4;

    const MaterialKernels& kernels = materialKernels();
    if (style == SceneStyle::Detailed) {
        std::vector<double> levels(static_cast<size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Colour c = detailedPixel(x, y, width, height, frameNumber);
                // Sensor noise: a sum of three hashed values, nearly normal, up to +-12 levels.
                const uint32_t n = sceneHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                             static_cast<uint32_t>(frameNumber) + 101);
                const double noise = static_cast<int>(n % 9) + static_cast<int>((n >> 8) % 9) +
                                     static_cast<int>((n >> 16) % 9) - 12;
                levels[3 * x] = c.r + noise;
                levels[3 * x + 1] = c.g + noise;
                levels[3 * x + 2] = c.b + noise;
            }
            kernels.bytesFromLevels(levels.data(), levels.size(),
                                    &frame.rgb[static_cast<size_t>(y) * width * 3]);
        }
        return;
    }

    // A row at a time: the gradient, then the disc, the bar and the patch over the parts of
    // the row they cover (each drawn over the one before), then the noise.
    std::vector<double> across(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        across[x] = width > 1 ? static_cast<double>(x) / (width - 1) : 0;
    }
    std::vector<double> columnWaves(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        columnWaves[x] = std::sin(0.45 * x);
    }
    // The row's colours: its red, green and blue values one after the other.
    std::vector<double> row(static_cast<size_t>(width) * 3);
    double* reds = row.data();
    double* greens = reds + width;
    double* blues = greens + width;
    const auto setColour = [=](int x, const Colour& c) {
        reds[x] = c.r;
        greens[x] = c.g;
        blues[x] = c.b;
    };
    std::vector<double> distances(static_cast<size_t>(width)); // from the disc's centre
    const bool realistic = style == SceneStyle::Realistic;
    for (int y = 0; y < height; ++y) {
        const double v = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
        const Colour left = mix(topLeft, bottomLeft, v);
        const Colour right = mix(topRight, bottomRight, v);
        const double leftChannels[3] = {left.r, left.g, left.b};
        const double rightChannels[3] = {right.r, right.g, right.b};
        kernels.gradientRow(leftChannels, rightChannels, across.data(), across.size(), row.data());

        // The disc's edge fades out 6 pixels beyond its radius; farther pixels keep theirs.
        // Its pixels in a row are one span around its centre (the squared distance grows
        // with |dx|); their distances come first, then the blending runs along the span.
        const double dy = y - discY;
        if (dy * dy < discReach) {
            int first = width;
            int end = 0;
            for (int x = 0; x < width; ++x) {
                const double dx = x - discX;
                if (dx * dx + dy * dy < discReach) {
                    first = std::min(first, x);
                    end = x + 1;
                }
            }
            for (int x = first; x < end; ++x) {
                distances[x] = std::hypot(x - discX, dy);
            }
            const Colour& d = discColour;
            for (int x = first; x < end; ++x) {
                const double distance = distances[x];
                const double edge = std::clamp((discRadius - distance) / 12.0 + 0.5, 0.0, 1.0);
                const double weight = edge * (0.9 - 0.3 * distance / discRadius);
                reds[x] = reds[x] + (d.r - reds[x]) * weight;
                greens[x] = greens[x] + (d.g - greens[x]) * weight;
                blues[x] = blues[x] + (d.b - blues[x]) * weight;
            }
        }

        if (realistic && y >= barTop && y < barBottom) {
            for (int x = std::max(barX, 0); x < std::min(barX + 80, width); ++x) {
                setColour(x, {30, 60, 200});
            }
        }
        if (realistic && y >= patchTop && y < patchTop + patchHeight) {
            const double patchV = static_cast<double>(y - patchTop) / patchHeight;
            const double rowWave = std::sin(0.9 * y + 0.3 * frameNumber);
            for (int x = std::max(patchLeft, 0); x < std::min(patchLeft + patchWidth, width); ++x) {
                const double level = detail(x, y, static_cast<double>(x - patchLeft) / patchWidth,
                                            patchV, frameNumber, rowWave, columnWaves[x]);
                setColour(x, {level, level, level});
            }
        }

        kernels.noisyRowBytes(row.data(), static_cast<size_t>(width), static_cast<uint32_t>(y),
                              static_cast<uint32_t>(frameNumber), realistic,
                              &frame.rgb[static_cast<size_t>(y) * width * 3]);
    }
}

} // namespace testkit
