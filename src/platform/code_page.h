// Code-page conversions: track texts are stored in the recorder's OEM code page (850), the
// viewer keeps texts in Windows-1252, and the toolkit and the terminal want UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Converts code page 850 to Windows-1252 byte by byte. Characters that Windows-1252 lacks
// (box drawing, shades) become the nearest ASCII character.
char oemToAnsiChar(char oem);
std::string oemToAnsi(std::string_view oem);

// Converts Windows-1252 text to UTF-8; the five unassigned bytes become U+FFFD.
std::string ansiToUtf8(std::string_view ansi);

} // namespace platform
