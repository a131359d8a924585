// A 24-bit picture taken from a bitmap resource, rows top first, and the two ways the panel's
// controls lay one picture on another: opaque (buttons) and colour-keyed (slider track and
// thumb), where every pixel of the source's top-left colour is left out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct SkinImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // blue, green, red; rows top first, 3 x width bytes apart

    // Reads an uncompressed 24-bit device-independent bitmap without the file header, bottom-up
    // or top-down. None when it is of another kind or its rows do not fit its data.
    static std::optional<SkinImage> fromBitmap(std::span<const uint8_t> bitmap);

    // The colour of the top-left pixel as 0xRRGGBB, the key of a keyed copy; 0 when empty.
    uint32_t keyColour() const;
    uint32_t colourAt(int x, int y) const;
};

// Copies the whole of source onto target with its top-left corner at (x, y), clipped to the
// target.
void drawOpaque(SkinImage& target, const SkinImage& source, int x, int y);
// The same, leaving out every source pixel that equals the source's key colour.
void drawKeyed(SkinImage& target, const SkinImage& source, int x, int y);
