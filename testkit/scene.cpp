#include "testkit/scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace testkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// A small integer hash, so that noise is the same everywhere without a random engine.
uint32_t hash(uint32_t x, uint32_t y, uint32_t frame) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ frame * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Brightness of the fine-detail patch at (u, v) inside it (both 0..1): stripes of 1, 2 and 4
// pixels, a checker board and a zone plate side by side.
double detail(int x, int y, double u, double v, int frame) {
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
        return 128 + 90 * std::sin(0.9 * y + 0.3 * frame) * std::sin(0.45 * x);
    }
}

} // namespace

SceneFrame renderScene(int frameNumber, int width, int height, SceneStyle style) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("scene size must be positive");
    }
    SceneFrame frame;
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
    const int barX = static_cast<int>(std::fmod(t * 6, width + 80.0)) - 80;
    const int barTop = height * 3 / 4;
    const int barBottom = barTop + height / 12;
    const int patchLeft = width / 10;
    const int patchTop = height / 10;
    const int patchWidth = width * 3 / 10;
    const int patchHeight = height / 4;

    for (int y = 0; y < height; ++y) {
        const double v = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
        const Colour left = mix(topLeft, bottomLeft, v);
        const Colour right = mix(topRight, bottomRight, v);
        for (int x = 0; x < width; ++x) {
            const double u = width > 1 ? static_cast<double>(x) / (width - 1) : 0;
            Colour c = mix(left, right, u);

            const double distance = std::hypot(x - discX, y - discY);
            const double edge = std::clamp((discRadius - distance) / 12.0 + 0.5, 0.0, 1.0);
            c = mix(c, discColour, edge * (0.9 - 0.3 * distance / discRadius));

            if (style == SceneStyle::Realistic) {
                if (x >= barX && x < barX + 80 && y >= barTop && y < barBottom) {
                    c = {30, 60, 200};
                }
                if (x >= patchLeft && x < patchLeft + patchWidth && y >= patchTop &&
                    y < patchTop + patchHeight) {
                    const double level =
                        detail(x, y, static_cast<double>(x - patchLeft) / patchWidth,
                               static_cast<double>(y - patchTop) / patchHeight, frameNumber);
                    c = {level, level, level};
                }
                const double noise =
                    static_cast<int>(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                          static_cast<uint32_t>(frameNumber)) %
                                     9) -
                    4;
                c = {c.r + noise, c.g + noise, c.b + noise};
            }

            uint8_t* pixel = &frame.rgb[(static_cast<size_t>(y) * width + x) * 3];
            pixel[0] = toByte(c.r);
            pixel[1] = toByte(c.g);
            pixel[2] = toByte(c.b);
        }
    }
    return frame;
}

} // namespace testkit
