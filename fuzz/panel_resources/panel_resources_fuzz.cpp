// Feeds any bytes to the pixel font and mask bitmap readers and draws what they accept onto a
// small surface, so that every glyph record and bitmap row is used. The first byte chooses:
// bit 0 font or bitmap, bit 1 file header, bits 2-4 the mask options.
#include "canvas/canvas.h"
#include "fuzz_target.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::span<const uint8_t> bytes(data + 1, size - 1);
    std::vector<uint8_t> pixels(32 * 24 * 3);
    CCanvas canvas;
    if (!canvas.createSurface(32, 24, 32, pixels, 24, 0xFF0000, 0x00FF00, 0x0000FF, mode & 0x20, 0))
        __builtin_trap();
    if ((mode & 1) == 0) {
        CPixelFont* font = canvas.loadFont(bytes);
        if (!font)
            return 0;
        std::string all;
        for (int code = 1; code < 256; ++code)
            all.push_back(static_cast<char>(code));
        canvas.setFontFactor(font, 0.9f);
        for (unsigned flags : {0u, unsigned{CCanvas::FixedPitch}}) {
            canvas.measureText(font, all, flags);
            canvas.drawText(font, -4, -3, flags, 0xFFFFFF, all);
        }
    } else {
        CMaskBitmap* mask = canvas.loadMaskBitmap(bytes, mode & 2, (mode >> 2) & 7, 0, 255);
        if (!mask)
            return 0;
        if (canvas.maskWidth(mask) <= 0 || canvas.maskHeight(mask) <= 0)
            __builtin_trap();
        canvas.drawMaskBitmap(mask, -2, -2, 0xFFFFFF);
    }
    return 0;
}
