// Resources compiled into the program: pixel fonts of type "FONTS", found by name without
// regard to case, and bitmaps of type "BITMAP" and icons of type "ICON", found by number. A
// bitmap resource is a device-independent bitmap without the 14-byte file header (information
// header, colour table, rows); an icon resource is a PNG file with an alpha channel. The data is
// constant and shared by all threads; nothing is read at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct Resource {
    const char* type; // "FONTS", "BITMAP" or "ICON"
    const char* name; // empty for resources known by number
    int number;       // 0 for resources known by name
    const uint8_t* data;
    size_t size;
};

// Every embedded resource; defined by the table that the build generates from resources/.
std::span<const Resource> embeddedResources();

// The data of the resource of this type and name (names without regard to the case of A-Z), or
// an empty span.
std::span<const uint8_t> findResource(std::string_view type, std::string_view name);
std::span<const uint8_t> findResource(std::string_view type, int number);

// Shorthands for the kinds the viewer uses.
std::span<const uint8_t> findFont(std::string_view name);
std::span<const uint8_t> findBitmap(int number);
std::span<const uint8_t> findIcon(int number);

} // namespace platform
