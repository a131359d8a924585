// Draws the viewer's built-in bitmaps and writes them as BMP files named NUMBER_name.bmp,
// which the build embeds as bitmap resources of that number.
//
// Usage: vidoria-make-bitmaps OUTPUT_DIR
#include "image_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A grey picture drawn from a coverage function with 4 x 4 supersampling.
struct GreyCanvas {
    int width, height;
    std::vector<double> ink; // 0 = ground, 1 = full ink

    GreyCanvas(int w, int h) : width(w), height(h), ink(static_cast<size_t>(w) * h, 0.0) {}

    void paint(const std::function<bool(double, double)>& inside, double strength = 1.0) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                double& value = ink[static_cast<size_t>(y) * width + x];
                value = std::clamp(value + strength * hits / 16.0, 0.0, 1.0);
            }
    }

    // Takes ink away again, for holes in a shape.
    void erase(const std::function<bool(double, double)>& inside) { paint(inside, -1.0); }

    // Dark ink on a light ground, as BGR rows top first.
    std::vector<uint8_t> toBgr(int ground, int darkest) const {
        std::vector<uint8_t> pixels;
        for (double value : ink) {
            auto level = static_cast<uint8_t>(std::lround(ground + (darkest - ground) * value));
            pixels.insert(pixels.end(), {level, level, level});
        }
        return pixels;
    }
};

bool inRoundedRect(double x, double y, double left, double top, double right, double bottom,
                   double radius) {
    double cx = std::clamp(x, left + radius, right - radius);
    double cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= left &&
           x <= right && y >= top && y <= bottom;
}

bool inCircle(double x, double y, double cx, double cy, double radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The idle screen's logo (bitmap 206, 42 x 29): a video camera with a lens ring, a viewfinder,
// a lens hood and a recording light, on a foot. Black on white; the idle screen inverts it.
GreyCanvas drawLogo() {
    GreyCanvas logo(42, 29);
    logo.paint([](double x, double y) { return inRoundedRect(x, y, 3, 7, 31, 23, 3); });
    logo.erase([](double x, double y) { return inCircle(x, y, 14, 15, 6.2); });
    logo.paint([](double x, double y) { return inCircle(x, y, 14, 15, 4.4); });
    logo.erase([](double x, double y) { return inCircle(x, y, 12.6, 13.6, 1.4); });
    // Viewfinder hood on top and the lens hood in front, opening to the right.
    logo.paint([](double x, double y) { return inRoundedRect(x, y, 6, 3, 16, 7.5, 1.5); });
    logo.paint([](double x, double y) {
        double open = (x - 31) / 8.0; // 0 at the body, 1 at the front
        return x >= 31 && x <= 39 && std::fabs(y - 15) <= 3.5 + 4.0 * open;
    });
    // Recording light (a hole in the body) and the foot.
    logo.erase([](double x, double y) { return inCircle(x, y, 27, 10.5, 1.5); });
    logo.paint([](double x, double y) { return inRoundedRect(x, y, 12, 23, 16, 26, 0.5); });
    logo.paint([](double x, double y) { return inRoundedRect(x, y, 7, 25.5, 21, 27.5, 1); });
    return logo;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    GreyCanvas logo = drawLogo();
    std::vector<uint8_t> pixels = logo.toBgr(0xFF, 0x00);
    BgrPicture picture{logo.width, logo.height, static_cast<size_t>(logo.width) * 3, pixels};
    std::string path = (outDir / "206_logo.bmp").string();
    if (!writePicture(path, picture)) {
        std::fprintf(stderr, "vidoria-make-bitmaps: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
