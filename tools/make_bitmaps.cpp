// Draws the viewer's built-in bitmaps and icons. Bitmaps go to BITMAP_DIR as BMP files named
// NUMBER_name.bmp, which the build embeds as bitmap resources of that number; icons go to
// ICON_DIR as PNG files: NUMBER_name.png (embedded as icon resources) and the program's icon
// for desktop menus in hicolor/SIZExSIZE/apps/vidoria.png (not embedded).
//
// Usage: vidoria-make-bitmaps BITMAP_DIR ICON_DIR
#include "button_art.h"
#include "icon_art.h"
#include "image_file.h"
#include "panel_art.h"
#include "raster.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The idle screen's logo (bitmap 206, 42 x 29): a video camera with a lens ring, a viewfinder,
// a lens hood and a recording light, on a foot. Black on white; the idle screen inverts it.
RasterImage drawLogo() {
    RasterImage logo(42, 29, rgb(0xFFFFFF));
    auto ink = [&](const Shape& shape) { logo.fill(shape, solid(rgb(0x000000))); };
    auto erase = [&](const Shape& shape) { logo.fill(shape, solid(rgb(0xFFFFFF))); };
    ink(roundedRect(3, 7, 31, 23, 3));
    erase(circle(14, 15, 6.2));
    ink(circle(14, 15, 4.4));
    erase(circle(12.6, 13.6, 1.4));
    // Viewfinder hood on top and the lens hood in front, opening to the right.
    ink(roundedRect(6, 3, 16, 7.5, 1.5));
    ink(polygon({{31, 11.5}, {39, 7.5}, {39, 22.5}, {31, 18.5}}));
    // Recording light (a hole in the body) and the foot.
    erase(circle(27, 10.5, 1.5));
    ink(roundedRect(12, 23, 16, 26, 0.5));
    ink(roundedRect(7, 25.5, 21, 27.5, 1));
    return logo;
}

bool write(const fs::path& path, const RasterImage& image, const std::vector<uint8_t>& alpha = {}) {
    std::vector<uint8_t> pixels = image.toBgr();
    BgrPicture picture{image.width(), image.height(), static_cast<size_t>(image.width()) * 3,
                       pixels, alpha};
    fs::create_directories(path.parent_path());
    if (writePicture(path.string(), picture))
        return true;
    std::fprintf(stderr, "vidoria-make-bitmaps: cannot write %s\n", path.string().c_str());
    return false;
}

// A keyed image must show its key colour only where it is meant to be transparent, which
// starts at the top-left pixel; a drawn pixel of that colour would vanish on the panel.
bool keyOnlyOutside(const RasterImage& image, const Coverage& content, uint32_t key,
                    const char* what) {
    std::vector<uint8_t> bytes = image.toBgr();
    auto isKey = [&](size_t i) {
        return bytes[3 * i] == (key & 0xFF) && bytes[3 * i + 1] == (key >> 8 & 0xFF) &&
               bytes[3 * i + 2] == (key >> 16);
    };
    if (!isKey(0) || content.value[0] > 0) {
        std::fprintf(stderr, "vidoria-make-bitmaps: %s does not start with its key\n", what);
        return false;
    }
    for (size_t i = 0; i < content.value.size(); ++i)
        if (content.value[i] > 0 && isKey(i)) {
            std::fprintf(stderr, "vidoria-make-bitmaps: %s draws its key colour\n", what);
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BITMAP_DIR ICON_DIR\n", argv[0]);
        return 2;
    }
    fs::path bitmaps = argv[1], icons = argv[2];
    bool ok = write(bitmaps / "206_logo.bmp", drawLogo());
    ok = write(bitmaps / "130_skin.bmp", panel_art::drawSkin()) && ok;
    struct Track {
        int resource, width, markStep;
    };
    // The scale slider's four values lie 15 pixels apart; the others have more values than
    // pixels.
    for (Track track :
         {Track{133, 256, 8}, Track{175, 105, 8}, Track{177, 67, 15}, Track{223, 137, 8}}) {
        RasterImage image = panel_art::drawSliderTrack(track.width, track.markStep);
        std::string name = std::to_string(track.resource) + "_slider_track_" +
                           std::to_string(track.width) + ".bmp";
        ok = keyOnlyOutside(image, panel_art::sliderTrackContent(track.width, track.markStep),
                            panel_art::kTrackKey, name.c_str()) &&
             write(bitmaps / name, image) && ok;
    }
    RasterImage thumb = panel_art::drawSliderThumb();
    ok = keyOnlyOutside(thumb, panel_art::sliderThumbContent(), panel_art::kThumbKey, "thumb") &&
         write(bitmaps / "134_slider_thumb.bmp", thumb) && ok;
    for (const button_art::ButtonImageSpec& spec : button_art::panelButtonImages()) {
        const char* form = spec.form == button_art::Form::Normal   ? "normal"
                           : spec.form == button_art::Form::Pushed ? "pushed"
                                                                   : "disabled";
        std::string name = std::to_string(spec.resource) + "_button_" + spec.name + "_" + form;
        ok = write(bitmaps / (name + ".bmp"), button_art::drawButton(spec.symbol, spec.form)) && ok;
    }
    icon_art::Icon frame = icon_art::drawProgramIcon(64);
    ok = write(icons / "128_frame.png", frame.colour, frame.alpha) && ok;
    icon_art::Icon camera = icon_art::drawCameraIcon(32);
    ok = write(icons / "205_camera.png", camera.colour, camera.alpha) && ok;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon_art::Icon icon = icon_art::drawProgramIcon(size);
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        ok = write(icons / "hicolor" / folder / "apps" / "vidoria.png", icon.colour, icon.alpha) &&
             ok;
    }
    return ok ? 0 : 1;
}
