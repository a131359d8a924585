// Renders the information display, the whole control panel, the panel's buttons, an
// idle-screen preview or the fonts into a PNG or BMP file, so that a person can look at them.
//
// Usage: vidoria-snapshot info|progress|panel|processing|buttons|idle|fonts OUTPUT
//                         [--language de|en|fr] [--scale N]
#include "image_file.h"
#include "panel_preview.h"

#include "canvas/canvas.h"
#include "panel/info_display.h"
#include "platform/resources.h"
#include "text/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// N comes from the array itself, so a longer text is cut and still ends in a zero: a field of 16
// keeps 15 characters. The "%s" keeps percent signs in the text literal.
template <size_t N> void copyText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

PictureInfo sampleRecord(Language language) {
    PictureInfo record;
    record.width = 704;
    record.height = 576;
    // The number also stands as text in indexText below, and the two are not derived from each
    // other, so change them together. renderPanel uses this one as the slider position.
    record.index = 1234;
    copyText(record.date, "18.12.2026");
    copyText(record.time, "13:45:07");
    copyText(record.milliseconds, "360");
    std::snprintf(record.camera, sizeof record.camera, "%s 12", lookupTextIn("camera", language));
    // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
    // the next letter, e, is one.
    copyText(record.info, "Eingang Nord \xC4u\xDF"
                          "eres Tor 0123456789");
    copyText(record.indexText, "1234");
    copyText(record.marker, "A");
    record.modified = 1;
    return record;
}

// The idle screen's look: a four-corner gradient, the logo laid on it faintly, a status text
// in white with a black shadow.
std::vector<uint8_t> renderIdle(int width, int height, Language language) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    CCanvas canvas;
    // The canvas draws straight into pixels, which is returned at the end. The masks put blue in
    // the lowest byte, the order main needs for its BgrPicture.
    canvas.createSurface(width, height, width, pixels, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0);
    canvas.gradientRect({0, 0, width - 1, height - 1}, 0x101040, 0x603060, 0xFFF0C0, 0xD0C0FF);
    CMaskBitmap* logo =
        canvas.loadMaskBitmap(platform::findBitmap(206), false, CMaskBitmap::Invert, 0, 48);
    // Half of the space left over goes on each side, which centres the logo.
    canvas.drawMaskBitmap(logo, (width - canvas.maskWidth(logo)) / 2,
                          (height - canvas.maskHeight(logo)) / 2, 0xFFFFFF);
    CPixelFont* font = canvas.loadFont(platform::findFont("arial12"));
    std::string text =
        std::string(lookupTextIn("error", language)) + "\n" + lookupTextIn("cantreadpic", language);
    // The shadow goes first, two pixels right and down, so that the white text covers it where
    // they overlap.
    canvas.drawText(font, 12, 12, 0, 0x000000, text);
    canvas.drawText(font, 10, 10, 0, 0xFFFFFF, text);
    return pixels;
}

// Every built-in font with its name and a line of its characters, white on black.
std::vector<uint8_t> renderFonts(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    CCanvas canvas;
    canvas.createSurface(width, height, width, pixels, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0);
    int y = 2;
    for (const char* name : {"ARIAL6", "ARIAL7F", "ARIAL7FK", "ARIAL8", "ARIAL11FK", "ARIAL12",
                             "PIXEL10", "PIXEL16"}) {
        CPixelFont* font = canvas.loadFont(platform::findFont(name));
        std::string sample = std::string(name) +
                             ": Quick brown fox 0123456789 \xC4\xD6\xDC\xE4\xF6\xFC\xDF "
                             "\xE9\xE8\xE7 \x80 %&@ --.--.-- 12:34:56";
        canvas.drawText(font, 4, y, 0, 0xFFFFFF, sample);
        // Each line moves down by its own font's measured height plus 3, so fonts of different
        // sizes do not overlap. The picture's height is fixed in main and does not grow with the
        // list.
        y += canvas.measureText(font, sample, 0).height + 3;
    }
    return pixels;
}

// Enlarges by repeating pixels without smoothing. The integer divisions pick the source: at scale
// 2, output columns 0 and 1 both read column 0. Scale 1 gives a plain copy.
std::vector<uint8_t> scaled(const std::vector<uint8_t>& pixels, int width, int height, int scale) {
    std::vector<uint8_t> out(pixels.size() * scale * scale);
    size_t outRow = static_cast<size_t>(width) * scale * 3;
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x)
            std::memcpy(&out[outRow * y + 3 * static_cast<size_t>(x)],
                        &pixels[(static_cast<size_t>(y / scale) * width + x / scale) * 3], 3);
    return out;
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s info|progress|panel|processing|buttons|idle|fonts OUTPUT\n"
                 "       [--language de|en|fr] [--scale N]\n",
                 program);
    // Returned by main as the exit code for wrong arguments; 1 stands for missing resources or a
    // failed write.
    return 2;
}

// The panel as it looks while a track plays forwards (playback) or with the blur filter on
// (processing), its display showing the sample record.
std::optional<SkinImage> renderPanel(bool processing, Language language) {
    CInfoDisplay display(language);
    if (!display.setup())
        return std::nullopt;
    PictureInfo record = sampleRecord(language);
    // The record has to be shown before composePanel runs, because that copies the display's
    // picture as it stands.
    display.showPictureInfo(record);
    PanelPreview preview;
    preview.processing = processing;
    preview.language = language;
    preview.caption = "Vidoria \xB7 Eingang Nord.trk";
    // Must stay above the sample index of 1234, since the slider's range ends at count - 1.
    preview.pictureCount = 2000;
    preview.pictureIndex = record.index;
    if (!processing) {
        preview.runningDirection = ControlId::Play;
    }
    if (processing) {
        preview.latchedFilter = ControlId::BlurFilter;
    }
    return composePanel(preview, display);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage(argv[0]);
    std::string what = argv[1], output = argv[2];
    int scale = 1;
    Language language = chosenLanguage();
    // Options are read in pairs. A last option without a value is not reached here and is caught
    // by the odd count below: with argc 4 the loop does not run, and (4 - 3) % 2 is 1.
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--language") {
            if (value != "de" && value != "en" && value != "fr")
                return usage(argv[0]);
            // Other values were turned away above, so the last case can only be "en".
            language = value == "de"   ? Language::German
                       : value == "fr" ? Language::French
                                       : Language::English;
        } else if (option == "--scale") {
            // atoi gives 0 for text that is not a number, which the range check below rejects.
            scale = std::atoi(value.c_str());
        } else {
            return usage(argv[0]);
        }
    }
    if ((argc - 3) % 2 != 0 || scale < 1 || scale > 16)
        return usage(argv[0]);

    std::vector<uint8_t> pixels;
    // These sizes fit info and progress. The other branches replace them, and they must match
    // pixels, because scaled computes its offsets from them.
    int width = CInfoDisplay::kWidth, height = CInfoDisplay::kHeight;
    if (what == "info" || what == "progress") {
        CInfoDisplay display(language);
        if (!display.setup()) {
            std::fprintf(stderr, "vidoria-snapshot: the display fonts are missing\n");
            return 1;
        }
        if (what == "info")
            display.showPictureInfo(sampleRecord(language));
        else
            display.showProgress(3, 7, lookupTextIn("tip-undoall", language));
        // Copied, because the display ends with this block.
        pixels.assign(display.picture().begin(), display.picture().end());
    } else if (what == "panel" || what == "processing" || what == "buttons") {
        // The button sheet does not depend on the language.
        std::optional<SkinImage> image =
            what == "buttons" ? composeButtonSheet() : renderPanel(what == "processing", language);
        if (!image) {
            std::fprintf(stderr, "vidoria-snapshot: a panel bitmap or font is missing\n");
            return 1;
        }
        width = image->width;
        height = image->height;
        pixels = std::move(image->pixels);
    } else if (what == "fonts") {
        width = 900;
        height = 150;
        pixels = renderFonts(width, height);
    } else if (what == "idle") {
        width = 384;
        height = 288;
        pixels = renderIdle(width, height, language);
    } else {
        // An unknown name ends here, before an output file is written.
        return usage(argv[0]);
    }
    // width and height stay unscaled, so the picture below multiplies them: 384 at scale 2 becomes
    // 768 pixels, or 2304 bytes a row.
    pixels = scaled(pixels, width, height, scale);
    BgrPicture picture{
        width * scale, height * scale, static_cast<size_t>(width) * scale * 3, pixels, {}};
    if (!writePicture(output, picture)) {
        std::fprintf(stderr, "vidoria-snapshot: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
